// The pieces every bike template carries: at least three categories of two
// or three clearly different pieces, paint that changes what is drawn, and
// nothing that could touch how the bike rides.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/content/bikes/bike_builder.h"
#include "game/content/bikes/bike_custom_parts.h"
#include "game/content/bikes/bike_templates.h"
#include "game/workshop/category.h"
#include "game/workshop/mod_piece.h"

namespace rl {
namespace {

// Builds bikes from the registered templates and inspects the categories and pieces they carry.
// The constructor registers the templates, which must happen before bike() can instantiate one by
// number; categoriesOf() then leads from a bike to its categories, and each category to its
// pieces. Two tests take other routes: one builds a display model straight from the template data,
// the other feeds hand-written JSON to buildCustomParts().
struct BikeGame {
  BikeGame() {
    game.log().setEcho(false);
    registerBikeTemplates(game);
  }
  GameObject& bike(int template_, Vec3 at = {}) {
    return game.templates().instantiate(bikeTemplateId(template_), at, Quat::identity());
  }
  Game game{GameConfig{.logToFile = false, .name = "bikes"}};
};

// Measures the mesh's own bounds, so where the piece sits on the bike makes no difference. The
// piece must have a MeshRenderer with a mesh.
Vec3 extent(const ModPiece& piece) {
  const Mesh& mesh = *piece.gameObject().getComponent<MeshRenderer>()->mesh();
  return mesh.boundsMax() - mesh.boundsMin();
}

/// Two pieces look different when their drawn sizes differ by 3 cm or more along some axis.
bool differentShapes(const ModPiece& a, const ModPiece& b) {
  // Only the sizes of the boxes are compared: widths of 0.20 and 0.24 differ by 0.04 and pass,
  // while two unlike shapes with equal boxes count as the same.
  const Vec3 d = extent(a) - extent(b);
  return std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}) >= 0.03f;
}

TEST(BikeTemplateParts, EveryBikeHasThreeCategoriesOfDifferentPiecesWithOneShown) {
  BikeGame g;
  for (int t = 0; t < bikeTemplateCount(); ++t) {
    SCOPED_TRACE(bikeTemplateId(t));
    // Earlier bikes stay in the same game, so each new one stands 10 units further along x.
    GameObject& bike = g.bike(t, {10.f * t, 0, 0});
    const std::vector<Category*> categories = categoriesOf(bike);
    ASSERT_GE(categories.size(), 3u);
    for (Category* category : categories) {
      SCOPED_TRACE(category->categoryName);
      // This has to stop the test on failure, because pieces[0] is read further down.
      ASSERT_GE(category->pieces.size(), 2u);
      EXPECT_LE(category->pieces.size(), 3u);
      EXPECT_FALSE(category->categoryName.empty());
      EXPECT_TRUE(category->pivoPosition);
      int shown = 0;
      for (size_t i = 0; i < category->pieces.size(); ++i) {
        const ModPiece& piece = *category->pieces[i];
        shown += piece.gameObject().activeSelf();
        EXPECT_FALSE(piece.pieceName.empty());
        EXPECT_TRUE(piece.PrimaryColor.enabled || piece.SecondaryColor.enabled) << piece.pieceName << " has no paint";
        // Each pair is compared once: for three pieces, 1 with 0, then 2 with 0 and 2 with 1.
        for (size_t j = 0; j < i; ++j)
          EXPECT_TRUE(differentShapes(piece, *category->pieces[j])) << piece.pieceName << " looks like " << category->pieces[j]->pieceName;
      }
      // One active piece, together with piece 0 being active, means that all the others are
      // hidden.
      EXPECT_EQ(shown, 1);
      EXPECT_TRUE(category->pieces[0]->gameObject().activeSelf()) << "a new bike shows piece 0";
    }
  }
}

TEST(BikeTemplateParts, PiecesAreDrawnOnlyAndNeverCollide) {
  BikeGame g;
  for (int t = 0; t < bikeTemplateCount(); ++t) {
    GameObject& bike = g.bike(t, {10.f * t, 0, 0});
    for (Category* category : categoriesOf(bike)) {
      EXPECT_TRUE(category->gameObject().getComponentsInChildren<Collider>(true).empty()) << bikeTemplateId(t);
      EXPECT_TRUE(category->gameObject().getComponentsInChildren<RigidBody>(true).empty()) << bikeTemplateId(t);
      // The list holds hidden pieces too, so each one is checked whether or not it is shown.
      for (const Ref<ModPiece>& piece : category->pieces) {
        EXPECT_TRUE(piece->gameObject().getComponents<Collider>().empty()) << piece->pieceName;
        EXPECT_EQ(piece->gameObject().getComponent<RigidBody>(), nullptr) << piece->pieceName;
      }
    }
  }
}

TEST(BikeTemplateParts, TwoBikesOfOneTemplatePaintedDifferentlyKeepTheirColours) {
  BikeGame g;
  GameObject& first = g.bike(1, {0, 0, 0});
  GameObject& second = g.bike(1, {5, 0, 0});
  g.game.frame(0.02f);
  // Index 1 picks a piece that a new bike keeps hidden. select() returns null for an index out of
  // range, so this relies on the template having a second category with a second piece.
  ModPiece& a = *categoriesOf(first)[1]->select(1);
  ModPiece& b = *categoriesOf(second)[1]->select(1);
  // Read before any painting, to compare with the third bike below.
  const Color original = a.PrimaryColor.material->color();
  a.SetColorPrimary(Color(0.9f, 0.2f, 0.6f));
  a.ColorsUpdate();
  b.SetColorPrimary(Color(0.1f, 0.8f, 0.3f));
  b.ColorsUpdate();
  g.game.frame(0.02f);

  MeshRenderer& drawnA = *a.gameObject().getComponent<MeshRenderer>();
  MeshRenderer& drawnB = *b.gameObject().getComponent<MeshRenderer>();
  // The slot's index gives the material's place in the renderer's list, so this checks what is
  // drawn and not just what the slot holds.
  EXPECT_EQ(drawnA.materials()[a.PrimaryColor.index]->drawnColor(), Color(0.9f, 0.2f, 0.6f));
  EXPECT_EQ(drawnB.materials()[b.PrimaryColor.index]->drawnColor(), Color(0.1f, 0.8f, 0.3f));

  // Built after the other two were painted: paint that had leaked into the template would show up
  // here.
  GameObject& third = g.bike(1, {10, 0, 0});
  g.game.frame(0.02f);
  ModPiece& c = *categoriesOf(third)[1]->select(1);
  EXPECT_EQ(c.PrimaryColor.material->color(), original) << "a new bike starts with the template's colours";
  EXPECT_EQ(c.primary.value(), original);
}

TEST(BikeTemplateParts, TheDisplayModelShowsEachCategorysFirstPiece) {
  BikeGame g;
  for (int t = 0; t < bikeTemplateCount(); ++t) {
    const nlohmann::json data = readBikeData(g.game, bikeTemplateId(t));
    GameObject& model = buildBikeModel(g.game, bikeTemplateId(t), data);
    // The expected names come from the same data the model is built from, so renaming a piece does
    // not break the test.
    const std::string first = data["categories"][0]["pieces"][0]["name"];
    const std::string second = data["categories"][0]["pieces"][1]["name"];
    bool hasFirst = false, hasSecond = false;
    // A model has no Category to ask, so its pieces are recognised by the names of their objects.
    for (MeshRenderer* r : model.getComponentsInChildren<MeshRenderer>(true)) {
      hasFirst |= r->gameObject().name() == first;
      hasSecond |= r->gameObject().name() == second;
    }
    EXPECT_TRUE(hasFirst) << bikeTemplateId(t);
    EXPECT_FALSE(hasSecond) << bikeTemplateId(t);
    EXPECT_TRUE(categoriesOf(model).empty()) << "a model has no behaviours";
  }
}

TEST(BikeTemplateParts, MalformedPiecesAndCategoriesAreLeftOutWithAnError) {
  Game game(GameConfig{.logToFile = false, .name = "bad data"});
  game.log().setCapture(true);
  game.log().setEcho(false);
  GameObject& bike = game.create("bike");
  const nlohmann::json categories = nlohmann::json::parse(R"([
    {"pieces": [{"name": "no category name"}]},
    {"name": "Banco", "pivot": "here", "pieces": [
      {"name": "ok", "materials": [{"color": [1, 0, 0], "paint": "primary"}], "shapes": [{"size": [0.2, 0.1, 0.4]}]},
      {"name": "size is text", "shapes": [{"size": "big"}]},
      {"shapes": []},
      5,
      {"name": "colour too short", "materials": [{"color": [1]}]}
    ]},
    {"name": "pieces not a list", "pieces": "x"},
    "junk"
  ])");
  // The callback answers with the bike whatever name it is given. Its return type must be spelled
  // out, since a lambda would otherwise return the object by value.
  buildCustomParts(game, bike, categories, [&](const std::string&) -> GameObject& { return bike; });

  const std::vector<Category*> built = categoriesOf(bike);
  ASSERT_EQ(built.size(), 1u);
  ASSERT_EQ(built[0]->pieces.size(), 1u);
  EXPECT_EQ(built[0]->pieces[0]->pieceName, "ok");
  EXPECT_TRUE(built[0]->pieces[0]->PrimaryColor.enabled);
  // The eight are the category with no name, the text pivot, four bad pieces in "Banco", the
  // pieces that are not a list, and "junk". The bad pivot costs an error but not its category.
  EXPECT_EQ(game.log().capturedErrors().size(), 8u) << "each left-out entry says so";
  game.frame(0.02f);
  EXPECT_EQ(built[0]->shownPiece()->slotNames(), std::vector<std::string>{"Primary"});
}

}  // namespace
}  // namespace rl

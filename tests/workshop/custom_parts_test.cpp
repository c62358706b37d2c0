// Pieces and their paint on one device: which slots exist, what a preview
// and a commit write, that each renderer paints its own material instance,
// and how a category shows one piece at a time, whatever value it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/workshop/category.h"
#include "tests/workshop/piece_fixture.h"

namespace rl::test {
namespace {

// Follows a colour from a piece's material to its synced value, and an index from a category to
// the piece it shows. A slot is enabled first, then a frame starts the piece, which publishes the
// template's colours. After that SetColorPrimary() and previewColor() change only what is drawn,
// until ColorsUpdate() writes the result to primary and secondary. Values from the network are
// imitated by encoding them with wireOf() and handing the bytes to applyValue().
constexpr Color kRedPaint{0.8f, 0.1f, 0.1f, 1};
constexpr Color kBluePaint{0.1f, 0.2f, 0.9f, 1};
constexpr Color kGreenPaint{0.2f, 0.7f, 0.3f, 1};

// The argument's type picks the codec, once decay_t has stripped the const and the reference.
// Callers must therefore pass exactly the type the synced value holds, such as Color or int32_t.
std::vector<uint8_t> wireOf(const auto& value) {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  NetCodec<std::decay_t<decltype(value)>>::write(w, value);
  return out;
}

// One setup of slots and what should follow from it: names lists the slots that resolve, and the
// published colours are the synced values after the first frame. White there marks a slot that was
// never written.
struct SlotCase {
  const char* what;
  bool primary, secondary;
  int32_t secondaryIndex;
  std::vector<std::string> names;
  Color publishedPrimary, publishedSecondary;
};

TEST(ModPieceSlots, OnlyEnabledSlotsAreResolvedPublishedAndCommitted) {
  const SlotCase cases[] = {
      {"no slot: the colours stay white and are never written", false, false, 1, {}, Color::white(), Color::white()},
      {"secondary only: primary stays white", false, true, 1, {"Secondary"}, Color::white(), kBluePaint},
      {"both, primary first", true, true, 1, {"Primary", "Secondary"}, kRedPaint, kBluePaint},
      {"a secondary index past the materials is left out", true, true, 5, {"Primary"}, kRedPaint, Color::white()},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.what);
    PieceGame g;
    ModPiece& piece = g.piece({PieceGame::material(kRedPaint), PieceGame::material(kBluePaint)});
    if (c.primary) enable(piece.PrimaryColor, 0);
    if (c.secondary) enable(piece.SecondaryColor, c.secondaryIndex);
    int writes = 0;
    // Connected before the first frame, so the writes made while the piece starts are counted as
    // well.
    piece.primary.onValueChanged.connect([&](Color, Color) { ++writes; });
    piece.secondary.onValueChanged.connect([&](Color, Color) { ++writes; });
    g.game.frame(0.02f);  // the piece starts: the owner publishes the template's colours

    EXPECT_EQ(piece.slotNames(), c.names);
    EXPECT_EQ(piece.primary.value(), c.publishedPrimary);
    EXPECT_EQ(piece.secondary.value(), c.publishedSecondary);
    // Taking this count away later separates the writes of the commit from those of the start.
    const int published = writes;

    // Painting slots that do not exist changes nothing, and committing sends nothing new.
    piece.SetColorPrimary(kGreenPaint);
    piece.SetColorSecondary(kGreenPaint);
    piece.ColorsUpdate();
    // The commit writes once for each resolved slot: 0, 1, 2 and 1 over the four cases.
    EXPECT_EQ(writes - published, static_cast<int>(c.names.size()));
    if (!c.primary) EXPECT_EQ(piece.primary.value(), Color::white());
    // Index 5 with two materials logs one error at the start, and painting the unresolved slot
    // adds no more.
    EXPECT_EQ(g.game.log().capturedErrors().size(), c.secondaryIndex == 5 ? 1u : 0u);
  }
}

TEST(ModPiecePaint, APreviewStaysOnTheDeviceUntilTheCommit) {
  PieceGame g;
  ModPiece& piece = g.piece({PieceGame::material(kRedPaint), PieceGame::material(kBluePaint)});
  enable(piece.PrimaryColor, 0);
  enable(piece.SecondaryColor, 1);
  g.game.frame(0.02f);
  MeshRenderer& renderer = *piece.gameObject().getComponent<MeshRenderer>();

  piece.SetColorPrimary(kGreenPaint);
  // Here the slot travels inside the ColorIndex, in place of an alpha; the colour drawn is opaque.
  piece.previewColor(ColorIndex(1, 1, 0, ModPiece::kSecondarySlot));
  EXPECT_EQ(renderer.materials()[0]->color(), kGreenPaint) << "drawn at once";
  EXPECT_EQ(renderer.materials()[1]->color(), Color(1, 1, 0, 1));
  EXPECT_EQ(piece.primary.value(), kRedPaint) << "not committed yet";
  EXPECT_EQ(piece.secondary.value(), kBluePaint);

  piece.ColorsUpdate();
  EXPECT_EQ(piece.primary.value(), kGreenPaint);
  EXPECT_EQ(piece.secondary.value(), Color(1, 1, 0, 1));
}

TEST(ModPiecePaint, EachRendererPaintsItsOwnInstanceOfASharedMaterial) {
  PieceGame g;
  // Both pieces are given the same pointer, so painting it directly would recolour the two
  // together.
  const MaterialPtr shared = PieceGame::material(kRedPaint);
  ModPiece& first = g.piece({shared});
  ModPiece& second = g.piece({shared});
  for (ModPiece* p : {&first, &second}) enable(p->PrimaryColor, 0);
  g.game.frame(0.02f);

  first.SetColorPrimary(kBluePaint);
  first.ColorsUpdate();
  second.SetColorPrimary(kGreenPaint);
  second.ColorsUpdate();
  EXPECT_EQ(first.PrimaryColor.material->color(), kBluePaint);
  EXPECT_EQ(second.PrimaryColor.material->color(), kGreenPaint);
  EXPECT_EQ(shared->color(), kRedPaint) << "the template's material is never painted";
  // The pointers are compared too, since the slots must hold separate instances.
  EXPECT_NE(first.PrimaryColor.material, second.PrimaryColor.material);
}

TEST(ModPiecePaint, ColoursFromTheWireAreClampedAndNonNumbersRefused) {
  PieceGame g;
  ModPiece& piece = g.piece({PieceGame::material(kRedPaint)});
  enable(piece.PrimaryColor, 0);
  g.game.frame(0.02f);

  // applyValue() returns a reason when it drops a value and nullopt when it takes it. Each channel
  // is clamped to 0 to 1: 5 becomes 1, -2 becomes 0, 0.5 stays and 3 becomes 1.
  EXPECT_EQ(piece.primary.applyValue(wireOf(Color(5, -2, 0.5f, 3)), true), std::nullopt) << "taken";
  EXPECT_EQ(piece.PrimaryColor.material->color(), Color(1, 0, 0.5f, 1));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN has no nearest value in the range, so it is refused instead of clamped.
  EXPECT_EQ(piece.primary.applyValue(wireOf(Color(nan, 0, 0, 1)), true), DropReason::ImplausibleValue);
  piece.SetColorPrimary({0.3f, nan, 0.3f, 1});  // a local caller that hands a non-number
  // The whole colour is refused, not just the bad channel: neither 0.3 reaches the material.
  EXPECT_EQ(piece.PrimaryColor.material->color(), Color(1, 0, 0.5f, 1));
}

/// A category of three pieces under one parent, as a bike template makes it.
struct CategoryGame : PieceGame {
  CategoryGame() {
    GameObject& object = game.create("Banco");
    category = &object.addComponent<Category>();
    category->categoryName = "Banco";
    for (int i = 0; i < 3; ++i) {
      ModPiece& p = piece({material(kRedPaint), material(kBluePaint)}, &object);
      enable(p.PrimaryColor, 0);
      // Set before the first frame, so pieces 1 and 2 are still unstarted when a test begins.
      p.gameObject().setActive(i == 0);
      category->pieces.emplace_back(&p);
    }
    game.frame(0.02f);
  }
  // Returns the indexes and not a count, so one comparison shows both how many pieces are on and
  // which.
  std::vector<int> shown() const {
    std::vector<int> on;
    for (size_t i = 0; i < category->pieces.size(); ++i)
      if (category->pieces[i]->gameObject().activeSelf()) on.push_back(static_cast<int>(i));
    return on;
  }
  Category* category = nullptr;
};

TEST(CategoryPieces, SelectingShowsExactlyOnePieceAndReturnsItReadyToPaint) {
  CategoryGame g;
  EXPECT_EQ(g.shown(), std::vector<int>{0});
  int changes = 0;
  // Connected after the setup frame, so only changes made by the test are counted.
  g.category->active.onValueChanged.connect([&](int32_t, int32_t) { ++changes; });

  ModPiece* chosen = g.category->select(2);
  ASSERT_EQ(chosen, g.category->pieces[2].get());
  EXPECT_EQ(g.shown(), std::vector<int>{2});
  // It has never started (it was hidden), yet its slots are usable in the same press.
  EXPECT_EQ(chosen->slotNames(), std::vector<std::string>{"Primary"});
  ASSERT_NE(chosen->slotNamed("Primary"), nullptr);
  EXPECT_EQ(chosen->primary.value(), kRedPaint) << "the template's colour, published";

  EXPECT_EQ(g.category->select(2), chosen);
  EXPECT_EQ(changes, 1) << "choosing the piece already shown sends nothing";
  // With three pieces, 3 is the first index past the end. A refused index leaves both the synced
  // value and the shown piece as they were.
  EXPECT_EQ(g.category->select(3), nullptr);
  EXPECT_EQ(g.category->select(-1), nullptr);
  EXPECT_EQ(g.category->active.value(), 2);
  EXPECT_EQ(g.shown(), std::vector<int>{2});
}

TEST(CategoryPieces, AnIndexFromTheWireOutsideThePiecesKeepsTheShownPieceAndWarnsSparingly) {
  CategoryGame g;
  g.category->select(1);
  for (int32_t bad : {3, -1, 1000000, std::numeric_limits<int32_t>::min()}) {
    // The bytes are well formed, so the value is taken; it is the category that then finds no such
    // piece and keeps showing piece 1.
    EXPECT_EQ(g.category->active.applyValue(wireOf(bad), true), std::nullopt);
    EXPECT_EQ(g.shown(), std::vector<int>{1}) << bad;
  }
  // The values run from 50 to 149 with no repeats, so each one is a real change and a check for
  // equal values could not keep the log short.
  for (int i = 0; i < 100; ++i) g.category->active.applyValue(wireOf(int32_t{50 + i}), true);
  size_t warnings = 0;
  for (const Log::Line& line : g.game.log().capturedLines())
    warnings += line.level == Log::Level::Warning && line.text.find("Category") != std::string::npos;
  EXPECT_GE(warnings, 1u);
  // With the four values above, 104 bad indexes may leave at most 8 lines.
  EXPECT_LE(warnings, 8u) << "a flood of bad values is not a flood of log lines";

  // The earlier bad values must not leave the category stuck: a good index still takes effect.
  EXPECT_EQ(g.category->active.applyValue(wireOf(int32_t{0}), true), std::nullopt);
  EXPECT_EQ(g.shown(), std::vector<int>{0}) << "a valid value is shown again";
}

TEST(CategoryPieces, ThePivotIsThePivotObjectOrElseTheCategoryItself) {
  CategoryGame g;
  g.category->transform().setPosition({1, 2, 3});
  // No pivot object is set yet, so the category's own position is the answer.
  EXPECT_EQ(g.category->pivotPoint(), Vec3(1, 2, 3));
  GameObject& pivot = g.game.create("pivo", &g.category->transform());
  pivot.transform().setLocalPosition({0, 0.5f, 0});
  g.category->pivoPosition = pivot;
  // The pivot is a child raised by 0.5, so its world height is 2 + 0.5 = 2.5.
  EXPECT_EQ(g.category->pivotPoint(), Vec3(1, 2.5f, 3));
}

}  // namespace
}  // namespace rl::test

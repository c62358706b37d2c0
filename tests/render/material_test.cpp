// Material instances: the renderer-owned copies that keep each bike's paint
// and lamps its own, and the values the shader actually receives.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace rl {
namespace {

// Two bikes built from one template share its source materials.
struct TwoRenderers : ::testing::Test {
  Game game{GameConfig{.logToFile = false}};
  MaterialPtr paint = std::make_shared<Material>("Paint", Color{0.2f, 0.2f, 0.8f});
  MaterialPtr lamp = std::make_shared<Material>("Lamp", Color::black());
  // Both renderers receive the same two pointers, paint in slot 0 and lamp in slot 1. Members are
  // initialised in declaration order, so game, paint and lamp must stay declared above these
  // references.
  MeshRenderer& a = game.create("bike A").addComponent<MeshRenderer>(boxMesh(), std::vector{paint, lamp});
  MeshRenderer& b = game.create("bike B").addComponent<MeshRenderer>(boxMesh(), std::vector{paint, lamp});
};

TEST_F(TwoRenderers, MaterialsAreCopiesPrivateToTheirRenderer) {
  // Calling materials() is what gives a its copies, so both edits land on a's own instances and
  // the expectations below look for leaks into the sources and into b.
  a.materials()[0]->setColor(Color::red());
  a.materials()[1]->enableKeyword("_EMISSION");
  EXPECT_EQ(paint->color(), (Color{0.2f, 0.2f, 0.8f})) << "the template's material is untouched";
  EXPECT_FALSE(lamp->isKeywordEnabled("_EMISSION"));
  EXPECT_EQ(b.materials()[0]->color(), (Color{0.2f, 0.2f, 0.8f})) << "the other bike is untouched";
  EXPECT_FALSE(b.materials()[1]->isKeywordEnabled("_EMISSION"));
  EXPECT_NE(a.materials()[0], b.materials()[0]);
}

TEST_F(TwoRenderers, LaterCallsReturnTheSameInstancesAndTheyAreWhatIsShared) {
  MaterialPtr first = a.materials()[1];
  first->enableKeyword("_EMISSION");
  EXPECT_EQ(a.materials()[1], first) << "a lamp taken once must stay the drawn one";
  // Once materials() has made the instances, sharedMaterials() hands out those same objects and no
  // longer the template's.
  EXPECT_EQ(a.sharedMaterials()[1], first);
  EXPECT_EQ(a.material(), a.materials()[0]);
}

TEST_F(TwoRenderers, SharedMaterialsEditEveryUser) {
  // Neither renderer has called materials() yet, so slot 0 is still the common paint object and
  // the edit shows through b. A call to a.materials() before this line would leave b blue.
  a.sharedMaterials()[0]->setColor(Color::green());
  EXPECT_EQ(b.sharedMaterial()->color(), Color::green());
}

TEST_F(TwoRenderers, AssignedListIsKeptAsGivenAndSharingAgainCopiesAgain) {
  // The exhaust's pattern: copy a material, edit it, assign the list back.
  MaterialPtr hot = copyOf(*paint);
  hot->setColor(Color::red());
  a.setMaterials({hot, lamp});
  EXPECT_EQ(a.materials()[0], hot);
  EXPECT_EQ(a.materials()[1], lamp) << "an assigned material is not copied again";
  // Assigning through setSharedMaterials marks the list as shared again, so the next materials()
  // call copies paint. The new list also replaces the old one whole: two slots become one.
  a.setSharedMaterials({paint});
  EXPECT_NE(a.materials()[0], paint);
  EXPECT_EQ(a.materials().size(), 1u);
}

TEST(RenderMaterial, NamedColoursAndKeywords) {
  Material m;
  EXPECT_EQ(m.color(), Color::white());
  EXPECT_EQ(m.getColor("_Color"), Color::white());
  EXPECT_EQ(m.getColor("_EmissionColor"), Color::black());
  EXPECT_FALSE(m.hasColor("_RimColor"));
  // A name that was never set reads as clear instead of failing; hasColor is how a caller tells
  // that from a stored clear colour.
  EXPECT_EQ(m.getColor("_RimColor"), Color::clear());
  m.setColor("_RimColor", Color::blue());
  EXPECT_EQ(m.getColor("_RimColor"), Color::blue());
  // The name "_Color" and color() reach the same value, so a write through one is read through the
  // other.
  m.setColor("_Color", Color::red());
  EXPECT_EQ(m.color(), Color::red());

  m.enableKeyword("_EMISSION");
  m.enableKeyword("_EMISSION");
  m.disableKeyword("_EMISSION");
  EXPECT_FALSE(m.isKeywordEnabled("_EMISSION")) << "one disable undoes any number of enables";
}

struct EmissionCase {
  const char* what;
  Color emission;
  bool keyword;
  Color drawn;
};

class RenderEmission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(RenderEmission, DrawnEmission) {
  Material m;
  m.setColor("_EmissionColor", GetParam().emission);
  // Without the keyword the colour is stored but must be drawn as black.
  if (GetParam().keyword) m.enableKeyword("_EMISSION");
  Color d = m.drawnEmission();
  EXPECT_NEAR(d.r, GetParam().drawn.r, 1e-3);
  EXPECT_NEAR(d.g, GetParam().drawn.g, 1e-3);
  EXPECT_NEAR(d.b, GetParam().drawn.b, 1e-3);
  EXPECT_EQ(m.getColor("_EmissionColor"), GetParam().emission) << "the property keeps its value";
}

// Over-bright colours are divided by their largest channel: (255, 150, 0) becomes (1, 0.588, 0),
// where clamping each channel alone would give (1, 1, 0). In the last case the largest channel is
// 0.5, so nothing is scaled up.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderEmission,
    ::testing::Values(
        EmissionCase{"off without the keyword", {1, 0, 0}, false, {0, 0, 0}},
        EmissionCase{"brake light as set", {1, 0, 0}, true, {1, 0, 0}},
        // The signal lamps' (255, 150, 0): far above 1, drawn as full amber, not yellow.
        EmissionCase{"over bright keeps its hue", {255, 150, 0}, true, {1, 150.f / 255, 0}},
        EmissionCase{"negative clamps to zero", {-1, 0.5f, 0}, true, {0, 0.5f, 0}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so the spaces
      // are replaced.
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

}  // namespace
}  // namespace rl

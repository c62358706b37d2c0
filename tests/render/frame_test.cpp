// What a frame draws, read from the headless renderer: the same gathering the
// GL backend draws from, so these hold for the window too.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"

namespace rl {
namespace {

// A camera at the origin looking along +Z, a sun from above, and a helper to
// place boxes.
struct RenderFrame : ::testing::Test {
  // Must stay first: the members below are initialised from it, the camera and sun by creating
  // objects in it. They are references to things the game owns.
  Game game{GameConfig{.logToFile = false}};
  Renderer& renderer = renderOf(game);
  Camera& camera = makeCamera();
  Light& sun = makeSun();

  Camera& makeCamera() {
    GameObject& go = game.create("camera");
    go.setTag(Camera::kMainCameraTag);
    return go.addComponent<Camera>();
  }
  Light& makeSun() {
    GameObject& go = game.create("sun");
    go.transform().setRotation(Quat::fromEuler(60, 30, 0));
    return go.addComponent<Light>();
  }
  // Each box has a material of its own, so changing one leaves the others alone. The returned
  // renderer lets a test adjust the box on the spot.
  MeshRenderer& box(Vec3 at, std::string name = "box") {
    GameObject& go = game.create(std::move(name));
    go.transform().setPosition(at);
    return go.addComponent<MeshRenderer>(boxMesh(), std::make_shared<Material>());
  }
  // Runs a whole frame and returns the renderer's own list, not a copy. Read it before the next
  // draw().
  const DrawList& draw() {
    game.frame(1.f / 60);
    return renderer.lastDrawList();
  }
};

TEST_F(RenderFrame, OnlyActiveEnabledRenderersWithMeshesAreDrawn) {
  box({0, 0, 10}, "shown");
  box({1, 0, 10}, "disabled").setEnabled(false);
  box({2, 0, 10}, "inactive").gameObject().setActive(false);
  // The child stays active itself; it is its parent that takes it out of the picture.
  GameObject& parent = game.create("inactive parent");
  box({3, 0, 10}, "child").transform().setParent(&parent.transform());
  parent.setActive(false);
  box({4, 0, 10}, "no mesh").setMesh(nullptr);
  const DrawList& list = draw();
  ASSERT_EQ(list.items.size(), 1u);
  // Tells which box survived: the model matrix carries the local origin to the place where "shown"
  // stands.
  EXPECT_EQ(list.items[0].model.transformPoint({}), (Vec3{0, 0, 10}));
}

TEST_F(RenderFrame, CullsWhatIsBehindOrBeyondTheFarClipUnlessItShadowsTheView) {
  // With shadows on, a box outside the view may be kept as a caster, which would blur the counts
  // below.
  sun.setShadows(LightShadows::None);
  box({0, 0, 10});
  box({0, 0, -10});   // behind the camera
  box({0, 0, 1500});  // past the default far plane of 1000
  // Culling happens at draw time, so the new distance holds for the boxes already placed too. The
  // box at 200 is dropped only because of it; the one at 1500 is beyond either plane.
  camera.setFarClipPlane(100);
  box({0, 0, 200});   // past the lowered far plane (the render distance)
  const DrawList& list = draw();
  EXPECT_EQ(list.inViewCount(), 1);
  EXPECT_EQ(list.culled, 3);
  EXPECT_EQ(list.shadowCasterCount(), 0) << "no shadow pass without shadows";
}

TEST_F(RenderFrame, ShadowCastersOutsideTheViewAreKeptForTheShadowPass) {
  sun.transform().setRotation(Quat::fromEuler(90, 0, 0));  // straight down
  sun.setShadows(LightShadows::Soft);
  // High above the view, out of the frustum, but its shadow falls into it.
  box({0, 60, 20}).transform().setLocalScale({1, 1, 1});
  const DrawList& list = draw();
  ASSERT_EQ(list.items.size(), 1u);
  // Kept in the list for its shadow alone. With the light straight down, the shadow falls on what
  // lies below the box at z = 20, ahead of the camera.
  EXPECT_FALSE(list.items[0].inView);
  EXPECT_TRUE(list.items[0].castShadows);
}

TEST_F(RenderFrame, EachMaterialSlotIsOneItemWithItsDrawnColours) {
  MeshRenderer& r = box({0, 0, 10});
  auto lamp = std::make_shared<Material>("Lamp", Color{2, 0.5f, 0.5f});
  // Given in steps of 0 to 255 but drawn as 0 to 1, so the green of 150 comes out as about 0.588.
  lamp->setColor("_EmissionColor", {255, 150, 0});
  lamp->enableKeyword("_EMISSION");
  // One sub-mesh: the second slot is ignored, as is a slot past the mesh.
  r.setSharedMaterials({lamp, std::make_shared<Material>()});
  const DrawList& list = draw();
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].color, (Color{1, 0.5f, 0.5f})) << "the main colour is clamped";
  EXPECT_NEAR(list.items[0].emission.g, 150.f / 255, 1e-4);
}

TEST_F(RenderFrame, QualityLevelsSetShadowResolutionAndAntialiasing) {
  auto& quality = game.context().get<QualitySettings>();
  // Larger than any real shadow map, so the first level passes the comparison.
  int previousSize = 1 << 30;
  for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
    // The level shows in the view only after the next draw.
    quality.setLevel(level);
    draw();
    const FrameView& v = renderer.lastView();
    EXPECT_LT(v.shadow.mapSize, previousSize) << "level " << level << " is cheaper than the one before";
    previousSize = v.shadow.mapSize;
  }
  EXPECT_EQ(renderer.lastView().msaaSamples, 0) << "the fastest level draws without antialiasing";
  // Levels out of range are clamped to the nearest end, 0 or 2, not refused.
  quality.setLevel(7);
  EXPECT_EQ(quality.level(), 2);
  quality.setLevel(-1);
  EXPECT_EQ(quality.level(), 0);
  // Describes a level without switching to it.
  EXPECT_GT(QualitySettings::describe(0).msaaSamples, 1);
}

TEST_F(RenderFrame, FogEndsNoFartherThanTheFarClipPlane) {
  // Brought close so that the fog has to be pulled in with it.
  camera.setFarClipPlane(100);
  draw();
  EXPECT_LE(renderer.lastView().fogEnd, 100);
  // The start must stay below the end, or there would be no distance left for the fog to thicken
  // over.
  EXPECT_LT(renderer.lastView().fogStart, renderer.lastView().fogEnd);
}

TEST_F(RenderFrame, MainCameraPrefersTheTaggedOneAndFollowsItsDeactivation) {
  GameObject& other = game.create("untagged camera");
  Camera& untagged = other.addComponent<Camera>();
  EXPECT_EQ(Camera::main(game), &camera);
  camera.gameObject().setActive(false);
  // No frame has run since the deactivation: a choice that has become unusable is not kept until
  // the next one.
  EXPECT_EQ(Camera::main(game), &untagged) << "an inactive main camera is replaced at once";
  untagged.setEnabled(false);
  EXPECT_EQ(Camera::main(game), nullptr);
  draw();
  // A frame without a camera still runs; it just draws nothing and says so in the view.
  EXPECT_FALSE(renderer.lastView().hasCamera);
  EXPECT_TRUE(renderer.lastDrawList().items.empty());
}

TEST_F(RenderFrame, MainCameraFollowsRetaggingAndRemovalFromTheNextFrame) {
  GameObject& other = game.create("second camera");
  Camera& second = other.addComponent<Camera>();
  // This frame settles the choice of main camera that the retagging below is tested against.
  draw();
  EXPECT_EQ(Camera::main(game), &camera);
  camera.gameObject().setTag("Untagged");
  other.setTag(Camera::kMainCameraTag);
  EXPECT_EQ(Camera::main(game), &camera) << "kept for the rest of the frame while it stays usable";
  draw();
  EXPECT_EQ(Camera::main(game), &second) << "the newly tagged camera from the next frame";
  game.destroy(other);
  draw();
  // The first camera is still untagged, yet it is chosen: with no tagged camera left, any usable
  // one will do.
  EXPECT_EQ(Camera::main(game), &camera) << "a removed camera leaves the registry";
  EXPECT_TRUE(renderer.lastView().hasCamera);
}

struct ProjectionCase {
  // Also becomes the test's name, through the generator at the end of the list.
  const char* what;
  Vec3 world;
  std::optional<Vec2> screen;  // pixels on a 1280 x 720 screen
};

// RenderFrame already derives from ::testing::Test, so the parameter comes in through the
// interface class. TestWithParam would bring in a second Test base.
class RenderProjection : public RenderFrame, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(RenderProjection, WorldPointsLandOnScreenTopLeftOrigin) {
  game.input().setScreenSize({1280, 720});
  camera.setFieldOfView(90);  // tan(45) = 1: a point at depth d and height d hits the top edge
  auto p = worldToScreen(game, GetParam().world);
  ASSERT_EQ(p.has_value(), GetParam().screen.has_value());
  // Behind the camera both are empty, and there is nothing further to compare.
  if (!p) return;
  EXPECT_NEAR(p->x, GetParam().screen->x, 0.01);
  EXPECT_NEAR(p->y, GetParam().screen->y, 0.01);
}

// At 90 degrees the view reaches 10 up at depth 10, and 10 * 1280 / 720 = 17.78 to the side. The
// points at those limits land exactly on the top and right edges.
INSTANTIATE_TEST_SUITE_P(
    Points, RenderProjection,
    ::testing::Values(
        ProjectionCase{"ahead is the centre", {0, 0, 10}, Vec2{640, 360}},
        ProjectionCase{"up is towards the top", {0, 10, 10}, Vec2{640, 0}},
        // +X is right in the left-handed frame: the flip must not mirror the picture.
        ProjectionCase{"right is right", {10 * 1280.f / 720, 0, 10}, Vec2{1280, 360}},
        ProjectionCase{"behind is nowhere", {0, 0, -10}, std::nullopt}),
    [](const auto& info) {
      // GoogleTest allows no spaces in test names, so "right is right" becomes "right_is_right".
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST_F(RenderFrame, ProjectionFollowsTheCameraPose) {
  camera.transform().setPosition({5, 0, 0});
  camera.transform().setRotation(Quat::fromEuler(0, 90, 0));  // now looking along +X
  Vec3 p = camera.worldToScreenPoint({15, 0, 0});
  EXPECT_NEAR(p.x, 640, 0.01);
  EXPECT_NEAR(p.y, 360, 0.01);
  // The third component is the depth along the view: from x = 5 to x = 15 is 10. The screen size
  // is not set in this test, so the centre at 640, 360 rests on the default size.
  EXPECT_NEAR(p.z, 10, 1e-4);
}

}  // namespace
}  // namespace rl

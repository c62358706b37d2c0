// Ray queries: distance, misses, length limit, what is skipped.
#include <gtest/gtest.h>

#include "tests/physics/physics_scene.h"

namespace rl::test {
namespace {

// A 2 m cube whose top is at y = 2 and a ground whose top is at y = 0.
class Rays : public ::testing::Test {
 protected:
  // No frame is stepped here, and most tests below cast their rays straight away, so a query has
  // to see colliders and poses as soon as they are set.
  Rays() {
    scene.ground();
    cube = &scene.staticBox("cube", {0, 1, 0}, {2, 2, 2});
  }
  // Asks for the base type, which finds the cube's BoxCollider. The result is dereferenced
  // unchecked, so the cube must keep its collider.
  Collider& cubeCollider() { return *cube->getComponent<Collider>(); }

  PhysicsScene scene;
  GameObject* cube;
};

// One ray and its outcome. Rows that miss still fill in the last two fields, but the test returns
// before reading them.
struct RayCase {
  const char* name;
  // The direction may have any length; distances are measured along its unit vector.
  Vec3 origin, direction;
  float maxDistance;
  bool hits;
  const char* expectedObject;
  float expectedDistance;
};

// Rays is already a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class RayTable : public Rays, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayTable, ReportsTheClosestHit) {
  const RayCase& c = GetParam();
  RaycastHit hit;
  // An assertion, not an expectation: if a ray that should hit misses, the test stops before
  // hit.collider is dereferenced.
  ASSERT_EQ(scene.physics.raycast(c.origin, c.direction, hit, c.maxDistance), c.hits);
  // The overload without a hit record must give the same answer.
  EXPECT_EQ(scene.physics.raycast(c.origin, c.direction, c.maxDistance), c.hits);
  if (!c.hits) return;
  EXPECT_EQ(hit.collider->gameObject().name(), c.expectedObject);
  EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f);
  // Normalising matters for the row with direction (0, -7, 0): 10 - 8 gives y = 2, the cube's top,
  // whereas the raw vector would give 10 - 56 = -46.
  EXPECT_NEAR(distance(hit.point, c.origin + c.direction.normalized() * c.expectedDistance), 0.f, 1e-4f);
  // Neither the ground nor the cube has a RigidBody.
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

// From y = 10 the cube's top is 8 away, so a limit of 7.9 misses and 8.1 hits. The ground is 400
// wide and centred on the origin, so it ends at x = 200: x = 150 is above it, x = 5000 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayTable,
    ::testing::Values(RayCase{"DownOntoTheCube", {0, 10, 0}, {0, -1, 0}, INFINITY, true, "cube", 8.f},
                      RayCase{"DownBesideTheCube", {5, 10, 0}, {0, -1, 0}, INFINITY, true, "ground", 10.f},
                      RayCase{"LongDirectionIsNormalised", {0, 10, 0}, {0, -7, 0}, INFINITY, true, "cube", 8.f},
                      RayCase{"SidewaysIntoTheCube", {-5, 1, 0}, {1, 0, 0}, INFINITY, true, "cube", 4.f},
                      RayCase{"UpIntoTheSky", {0, 10, 0}, {0, 1, 0}, INFINITY, false, "", 0},
                      RayCase{"TooShort", {0, 10, 0}, {0, -1, 0}, 7.9f, false, "", 0},
                      RayCase{"JustLongEnough", {0, 10, 0}, {0, -1, 0}, 8.1f, true, "cube", 8.f},
                      RayCase{"FromFarAbove", {150, 3000, 0}, {0, -1, 0}, INFINITY, true, "ground", 3000.f},
                      RayCase{"BesideTheGround", {5000, 3000, 0}, {0, -1, 0}, INFINITY, false, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rays, NormalFacesTheRay) {
  RaycastHit hit;
  // The ray travels along +x and meets the face at x = -1, whose outward normal points back at the
  // origin of the ray.
  ASSERT_TRUE(scene.physics.raycast({-5, 1, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(distance(hit.normal, {-1, 0, 0}), 0.f, 1e-4f);
}

TEST_F(Rays, SkipADisabledCollider) {
  // No step runs between the switch and the ray, so the change must take effect at once, and again
  // when it is undone below.
  cubeCollider().setEnabled(false);
  RaycastHit hit;
  ASSERT_TRUE(scene.physics.raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "ground");
  cubeCollider().setEnabled(true);
  ASSERT_TRUE(scene.physics.raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "cube");
}

TEST_F(Rays, SkipAnInactiveObject) {
  cube->setActive(false);
  RaycastHit hit;
  ASSERT_TRUE(scene.physics.raycast({0, 10, 0}, {0, -1, 0}, hit));
  // The distance identifies the ground: the cube would have given 8.
  EXPECT_EQ(hit.distance, 10.f);
}

TEST_F(Rays, SkipTriggersUnlessAsked) {
  cubeCollider().setTrigger(true);
  RaycastHit hit;
  ASSERT_TRUE(scene.physics.raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "ground");
  // The trigger option is the last argument, so the length and layer defaults are spelled out to
  // reach it.
  ASSERT_TRUE(scene.physics.raycast({0, 10, 0}, {0, -1, 0}, hit, INFINITY, kDefaultRaycastLayers,
                                    TriggerQuery::Collide));
  EXPECT_EQ(hit.collider->gameObject().name(), "cube");
}

TEST_F(Rays, SkipTheIgnoreRaycastLayerByDefault) {
  cubeCollider().setLayer(kIgnoreRaycastLayer);
  RaycastHit hit;
  ASSERT_TRUE(scene.physics.raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "ground");
  // The layer is left out of the default mask only; a mask of all layers still finds the cube.
  ASSERT_TRUE(scene.physics.raycast({0, 10, 0}, {0, -1, 0}, hit, INFINITY, kAllLayers));
  EXPECT_EQ(hit.collider->gameObject().name(), "cube");
}

TEST_F(Rays, FromInsideASolidDoNotHitIt) {
  // A wheel probing for the ground from its own centre sees the ground, not itself.
  RigidBody& wheel = scene.sphere("wheel", {10, 0.32f, 0}, 0.32f, 15.f);
  RaycastHit hit;
  ASSERT_TRUE(scene.physics.raycast(wheel.position(), {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "ground");
  // The sphere's own surface is also 0.32 from its centre, so it is the name check above that
  // tells the two apart.
  EXPECT_NEAR(hit.distance, 0.32f, 1e-4f);
}

TEST_F(Rays, HitABodyAndNameIt) {
  RigidBody& ball = scene.sphere("ball", {0, 5, 0}, 0.5f, 1.f);
  RaycastHit hit;
  ASSERT_TRUE(scene.physics.raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody(), &ball);
  // The ball's top is at 5 + 0.5 = 5.5, which is 4.5 below the ray's start and nearer than the
  // cube under it.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST_F(Rays, SeeACompoundsChildColliders) {
  GameObject& body = scene.game.create("body");
  body.transform().setPosition({20, 5, 0});
  GameObject& child = scene.game.create("child", &body.transform());
  // Puts the child's centre at (20, 5, 3) in the world, right under the rays cast at z = 3.
  child.transform().setLocalPosition({0, 0, 3});
  child.addComponent<SphereCollider>().setRadius(0.5f);
  child.getComponent<Collider>()->setLayer(7);
  body.addComponent<BoxCollider>();
  body.addComponent<RigidBody>();
  RaycastHit hit;
  ASSERT_TRUE(scene.physics.raycast({20, 10, 3}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "child");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  // A length of 8 ends the ray at y = 2, above the ground, so with layer 7 masked out nothing
  // remains to be hit.
  EXPECT_FALSE(scene.physics.raycast({20, 10, 3}, {0, -1, 0}, hit, 8.f, ~layerBit(7))) << "layer mask per child";
}

TEST_F(Rays, AllHitsNearestFirst) {
  // Created last but hit first, at 10 - 5.1 = 4.9, ahead of the cube at 8 and the ground at 10.
  // Creation order is the reverse of the expected order, so unsorted results would fail.
  scene.staticBox("shelf", {0, 5, 0}, {1, 0.2f, 1});
  const std::vector<RaycastHit> hits = scene.physics.raycastAll({0, 10, 0}, {0, -1, 0});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "shelf");
  EXPECT_EQ(hits[1].collider->gameObject().name(), "cube");
  EXPECT_EQ(hits[2].collider->gameObject().name(), "ground");
}

TEST_F(Rays, HitAMeshFromEitherSide) {
  GameObject& road = scene.game.create("road");
  road.transform().setPosition({100, 3, 0});
  // The surface rises 0.1 per metre of local x. Both rays run at world x = 102, local x = 2, where
  // its height is 3 + 0.2 = 3.2.
  road.addComponent<MeshCollider>().setMesh(TriangleMesh::grid(10, 10, 1.f, [](float x, float) { return 0.1f * x; }));
  RaycastHit hit;
  ASSERT_TRUE(scene.physics.raycast({102, 10, 1}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "road");
  EXPECT_NEAR(hit.point.y, 3.2f, 1e-4f);
  // Starts 0.1 below the surface and goes up, so it meets the underside of the triangles.
  ASSERT_TRUE(scene.physics.raycast({102, 3.1f, 1}, {0, 1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 3.2f, 1e-4f);
}

// A bike steers its front wheel by turning the wheel's body and re-setting its joint's axis
// every step; its own ground probes run in between.
TEST_F(Rays, FollowAWheelWhoseJointAxisIsReSetEveryStep) {
  // Without gravity the wheel stays at y = 5, which the expected distance below relies on.
  scene.physics.setGravity({});
  GameObject& o = scene.game.create("wheel");
  o.transform().setPosition({0, 5, 5});
  o.addComponent<BoxCollider>().setSize({2, 1, 0.2f});
  RigidBody& wheel = o.addComponent<RigidBody>();
  wheel.setMass(15);
  auto& joint = o.addComponent<ConfigurableJoint>();
  // Calls each setter through a member pointer. Angular X is not in the list, so this loop leaves
  // turning about the joint's axis unlocked.
  for (auto locked : {&ConfigurableJoint::setXMotion, &ConfigurableJoint::setYMotion, &ConfigurableJoint::setZMotion,
                      &ConfigurableJoint::setAngularYMotion, &ConfigurableJoint::setAngularZMotion})
    (joint.*locked)(ConfigurableJointMotion::Locked);
  scene.step();
  RaycastHit hit;
  for (float steer : {0.f, 30.f, 90.f, 30.f}) {
    wheel.setRotation(Quat::angleAxis(steer, Vec3::up()));
    joint.setAxis({1, 0, 0});
    // A point near the wheel's end, 0.9 out of a half length of 1. The box is only 0.1 deep either
    // side, so after each turn this point lies outside the previous pose: at 30 degrees it is 0.45
    // off the unturned axis. A ray tested against a stale pose would miss the wheel.
    const Vec3 end = wheel.position() + wheel.rotation() * Vec3{0.9f, 0, 0};
    ASSERT_TRUE(scene.physics.raycast(end + Vec3{0, 5, 0}, {0, -1, 0}, hit)) << steer;
    EXPECT_EQ(hit.collider->gameObject().name(), "wheel") << "the turned wheel, steer " << steer;
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    scene.step();
    // Checked after the step, once the joint has had the chance to pull the wheel back; the
    // tolerance is one degree.
    EXPECT_NEAR(angleBetween(wheel.transform().right(), Quat::angleAxis(steer, Vec3::up()) * Vec3::right()), 0.f, 1.f)
        << "the joint holds the steer it was given";
  }
  // A collider made between two axis changes is still seen by the next ray.
  scene.staticBox("late", {30, 1, 0}, {1, 1, 1});
  // No step follows the creation of the box, so the ray must find it although the axis was set
  // again in between.
  joint.setAxis({1, 0, 0});
  ASSERT_TRUE(scene.physics.raycast({30, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "late");
}

}  // namespace
}  // namespace rl::test

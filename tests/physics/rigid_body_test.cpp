// Rigid bodies against analytic motion: gravity, force modes, drag, centre of
// mass, fast spin, pose writes, kinematic bodies and determinism.
#include <gtest/gtest.h>

#include "tests/physics/physics_scene.h"

namespace rl::test {
namespace {

// ---- gravity ------------------------------------------------------------------------------------

struct FallCase {
  const char* name;
  float mass;
  bool sphere;
};

class FreeFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(FreeFall, AfterOneSecondMatchesHalfGTSquared) {
  PhysicsScene scene;
  const FallCase& c = GetParam();
  RigidBody& body = c.sphere ? scene.sphere("faller", {0, 100, 0}, 0.5f, c.mass)
                             : scene.box("faller", {0, 100, 0}, {1, 2, 1}, c.mass);
  scene.simulate(1.f);
  // v = g t exactly; the drop differs from g t²/2 by the integrator's g·h·t/2 (h one sub-step).
  const float h = kStep / static_cast<float>(scene.physics.subSteps());
  EXPECT_NEAR(body.velocity().y, -kG * 1.f, 1e-3f);
  EXPECT_NEAR(100.f - body.position().y, 0.5f * kG + 0.5f * kG * h, 2e-3f);
  EXPECT_NEAR(body.transform().position().y, body.position().y, 1e-5f) << "the transform follows the body";
  EXPECT_NEAR(body.position().x, 0.f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, FreeFall,
                         ::testing::Values(FallCase{"LightSphere", 0.1f, true}, FallCase{"HeavySphere", 500.f, true},
                                           FallCase{"Box", 3.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gravity, IsOffForABodyThatDoesNotUseIt) {
  PhysicsScene scene;
  RigidBody& body = scene.sphere("floater", {0, 10, 0}, 0.5f, 1.f);
  body.setUseGravity(false);
  scene.simulate(1.f);
  EXPECT_NEAR(body.position().y, 10.f, 1e-6f);
}

// ---- force modes --------------------------------------------------------------------------------

struct ForceCase {
  const char* name;
  ForceMode mode;
  bool torque;
  float mass;
  float expectedChange;  // of velocity (m/s) or angular velocity (rad/s) after one 0.02 s step
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

// A sphere of radius 0.5 has I = 0.4·m·r² = 0.1·m. Every row pushes with 10 (N, m/s², N·s,
// m/s) or 1 (N·m, rad/s², N·m·s, rad/s) for torques.
TEST_P(ForceModes, ChangeVelocityAsTheModeSays) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  const ForceCase& c = GetParam();
  RigidBody& body = scene.sphere("ball", {0, 0, 0}, 0.5f, c.mass);
  body.setMaxAngularVelocity(INFINITY);
  body.setAngularDrag(0);
  scene.step();
  if (c.torque) body.addTorque({0, 0, 1.f}, c.mode);
  else body.addForce({10.f, 0, 0}, c.mode);
  scene.step();
  const float change = c.torque ? body.angularVelocity().z : body.velocity().x;
  EXPECT_NEAR(change, c.expectedChange, 1e-4f * std::max(1.f, c.expectedChange));
  scene.step();  // nothing added: the step's forces were cleared
  const float after = c.torque ? body.angularVelocity().z : body.velocity().x;
  EXPECT_NEAR(after, change, 1e-5f * std::max(1.f, change));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(
        // F / m · dt: the force acts over the whole step, not one sub-step.
        ForceCase{"Force2kg", ForceMode::Force, false, 2.f, 0.1f},
        ForceCase{"Force8kg", ForceMode::Force, false, 8.f, 0.025f},
        // a · dt, whatever the mass.
        ForceCase{"Acceleration2kg", ForceMode::Acceleration, false, 2.f, 0.2f},
        ForceCase{"Acceleration8kg", ForceMode::Acceleration, false, 8.f, 0.2f},
        // J / m at once.
        ForceCase{"Impulse2kg", ForceMode::Impulse, false, 2.f, 5.f},
        ForceCase{"Impulse8kg", ForceMode::Impulse, false, 8.f, 1.25f},
        ForceCase{"VelocityChange2kg", ForceMode::VelocityChange, false, 2.f, 10.f},
        ForceCase{"VelocityChange8kg", ForceMode::VelocityChange, false, 8.f, 10.f},
        // τ / I · dt with I = 0.2 and 0.8 kg·m².
        ForceCase{"Torque2kg", ForceMode::Force, true, 2.f, 0.1f},
        ForceCase{"Torque8kg", ForceMode::Force, true, 8.f, 0.025f},
        // α · dt, whatever the inertia.
        ForceCase{"AngularAcceleration2kg", ForceMode::Acceleration, true, 2.f, 0.02f},
        ForceCase{"AngularAcceleration8kg", ForceMode::Acceleration, true, 8.f, 0.02f},
        ForceCase{"AngularImpulse2kg", ForceMode::Impulse, true, 2.f, 5.f},
        ForceCase{"AngularImpulse8kg", ForceMode::Impulse, true, 8.f, 1.25f},
        ForceCase{"AngularVelocityChange8kg", ForceMode::VelocityChange, true, 8.f, 1.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Forces, RelativeForceAndTorqueUseTheBodyAxes) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  RigidBody& body = scene.sphere("ball", {0, 0, 0}, 0.5f, 1.f);
  body.setRotation(Quat::angleAxis(90, Vec3::up()));  // local +z now points along world +x
  body.addRelativeForce({0, 0, 1.f}, ForceMode::VelocityChange);
  body.addRelativeTorque({0, 0, 2.f}, ForceMode::VelocityChange);
  EXPECT_NEAR(body.velocity().x, 1.f, 1e-5f);
  EXPECT_NEAR(body.velocity().z, 0.f, 1e-5f);
  EXPECT_NEAR(body.angularVelocity().x, 2.f, 1e-5f);
}

TEST(Forces, AForceAtAPointAlsoTurns) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  RigidBody& body = scene.sphere("ball", {0, 0, 0}, 0.5f, 2.f);  // I = 0.2
  body.setMaxAngularVelocity(INFINITY);
  body.setAngularDrag(0);
  scene.step();
  body.addForceAtPosition({0, 0, 1.f}, {1.f, 0, 0}, ForceMode::Impulse);  // torque (0, -1, 0) N·m·s
  EXPECT_NEAR(body.velocity().z, 0.5f, 1e-5f);
  EXPECT_NEAR(body.angularVelocity().y, -5.f, 1e-4f);
  EXPECT_NEAR(body.pointVelocity({1.f, 0, 0}).z, 0.5f + 5.f, 1e-4f);
}

// ---- drag and spin ------------------------------------------------------------------------------

class AngularDrag : public ::testing::TestWithParam<float> {};

TEST_P(AngularDrag, SlowsASpinExponentially) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  const float drag = GetParam();
  RigidBody& body = scene.sphere("spinner", {0, 0, 0}, 0.5f, 1.f);
  body.setAngularDrag(drag);
  body.setAngularVelocity({0, 5.f, 0});
  scene.simulate(1.f);
  EXPECT_NEAR(body.angularVelocity().y, 5.f * std::exp(-drag), 5e-3f * 5.f * std::exp(-drag) + 1e-6f);
}

// The default, the bike's riding value and its wheelie value.
INSTANTIATE_TEST_SUITE_P(Drags, AngularDrag, ::testing::Values(0.05f, 2.f, 15.f));

TEST(AngularSpeedLimit, CapsAtSevenByDefaultAndCanBeRemoved) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  RigidBody& capped = scene.sphere("capped", {0, 0, 0}, 0.5f, 1.f);
  RigidBody& free = scene.sphere("free", {5, 0, 0}, 0.5f, 1.f);
  free.setMaxAngularVelocity(INFINITY);
  for (RigidBody* b : {&capped, &free}) b->setAngularVelocity({20.f, 0, 0});
  scene.step();
  // Held at the cap, less at most the drag of the sub-steps after the one that capped it.
  EXPECT_NEAR(capped.angularVelocity().length(), 7.f, 7.f * 0.05f * kStep);
  EXPECT_LE(capped.angularVelocity().length(), 7.f);
  EXPECT_NEAR(free.angularVelocity().x, 20.f * std::exp(-0.05f * kStep), 1e-3f);
}

struct SpinCase {
  const char* name;
  int subSteps;        // 0: the default
  float spin;          // rad/s about x
  float expectedTurn;  // rad/s actually integrated into the pose
  float expectedSpin;  // rad/s left after the steps
};

class FastSpin : public ::testing::TestWithParam<SpinCase> {};

// Bullet alone builds a turn of more than pi/4 rad per integration step from a cut angle (at
// one step of 0.02 s, 150 rad/s turn as 101; at 4 sub-steps, 200 as 194); the layer turns
// such bodies exactly, so a wheel shows its real spin at any speed and any sub-step count.
TEST_P(FastSpin, IsIntegratedAtItsRealRate) {
  PhysicsScene scene;
  const SpinCase& c = GetParam();
  scene.physics.setGravity({});
  if (c.subSteps > 0) scene.physics.setSubSteps(c.subSteps);
  RigidBody& wheel = scene.sphere("wheel", {0, 0, 0}, 0.32f, 15.f);
  wheel.setMaxAngularVelocity(INFINITY);
  wheel.setAngularDrag(0);
  wheel.setAngularVelocity({c.spin, 0, 0});
  const int steps = 10;
  scene.step(steps);
  // The pose after many turns tells the integrated rate to a fraction of a percent: 1% of
  // the slowest row's 6 rad is 3.4 degrees.
  const float turn = c.expectedTurn * steps * kStep * kRad2Deg;
  EXPECT_LT(angleBetween(wheel.rotation(), Quat::angleAxis(turn, Vec3::right())), 2.f);
  EXPECT_NEAR(wheel.angularVelocity().x, c.expectedSpin, 0.01f * c.expectedSpin);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FastSpin,
    ::testing::Values(SpinCase{"SlowWheelOneStep", 1, 30.f, 30.f, 30.f},
                      // 3 rad in one step: Bullet alone turned it at 100.7 rad/s.
                      SpinCase{"FastWheelOneStep", 1, 150.f, 150.f, 150.f},
                      SpinCase{"FastWheelFourSubSteps", 4, 150.f, 150.f, 150.f},
                      // The bikes' rear wheels on the ground, just above pi/4 per sub-step at 4.
                      SpinCase{"TopSpeedWheelFourSubSteps", 4, 170.f, 170.f, 170.f},
                      SpinCase{"TopSpeedWheelDefaultSubSteps", 0, 200.f, 200.f, 200.f},
                      // A wheel spun up under throttle in the air.
                      SpinCase{"AirborneWheelFourSubSteps", 4, 400.f, 400.f, 400.f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- bounds --------------------------------------------------------------------------------------

struct LandingCase {
  const char* name;
  Vec3 centerOfMass;  // relative to the sphere's centre
  Vec3 spin;          // rad/s
};

class SpinningSphere : public ::testing::TestWithParam<LandingCase> {};

// A sphere body's broadphase box is the sphere's, wherever its centre of mass lies and however
// fast it turns: a box off the sphere would let it sink into the ground before the pair is seen.
TEST_P(SpinningSphere, LandsOnTheGroundWhereverItsCentreOfMassIs) {
  const LandingCase& c = GetParam();
  PhysicsScene scene;
  scene.ground();
  const float radius = 0.3f;
  RigidBody& ball = scene.sphere("ball", {0, radius + 0.5f, 0}, radius, 2.f);
  ball.setCenterOfMass(c.centerOfMass);
  ball.setMaxAngularVelocity(INFINITY);
  ball.setAngularDrag(0);
  ball.setAngularVelocity(c.spin);
  float lowest = INFINITY;
  for (int i = 0; i < 30; ++i) {  // lands after 0.32 s
    scene.step();
    lowest = std::min(lowest, ball.position().y);
  }
  EXPECT_GT(lowest, radius - 0.03f);
  EXPECT_NEAR(ball.position().y, radius, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpinningSphere,
    ::testing::Values(LandingCase{"Centred", {}, {}},
                      LandingCase{"CentredSpinningAboutItsAxle", {}, {80.f, 0, 0}},
                      LandingCase{"CentreOfMassHighAboveSpinningAboutTheUpright", {0, 1.f, 0}, {0, 40.f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- bodies without colliders ---------------------------------------------------------------------

TEST(BodyWithoutColliders, FallsThroughEverythingUntilItGetsOne) {
  PhysicsScene scene;
  scene.ground();
  GameObject& bare = scene.game.create("bare");
  bare.transform().setPosition({0, 2.f, 0});
  RigidBody& body = bare.addComponent<RigidBody>();
  scene.simulate(0.4f);
  EXPECT_NEAR(body.position().y, 2.f - 0.5f * kG * 0.4f * 0.4f, 0.05f) << "simulated";
  EXPECT_FALSE(scene.physics.raycast({0, 5.f, 0}, Vec3::down(), 3.2f)) << "no ray meets it";
  scene.simulate(0.5f);
  EXPECT_LT(body.position().y, -1.f) << "met nothing";
  body.setPosition({0, 1.f, 0});
  body.setVelocity({});
  bare.addComponent<SphereCollider>().setRadius(0.25f);
  scene.simulate(1.f);
  EXPECT_NEAR(body.position().y, 0.25f, 0.02f) << "rests on the ground with its new collider";
}

// ---- centre of mass -----------------------------------------------------------------------------

TEST(CenterOfMass, FollowsTheCollidersUntilSet) {
  PhysicsScene scene;
  GameObject& o = scene.game.create("dumbbell");
  GameObject& left = scene.game.create("left", &o.transform());
  GameObject& right = scene.game.create("right", &o.transform());
  left.transform().setLocalPosition({-1, 0, 0});
  right.transform().setLocalPosition({1, 0, 0});
  left.addComponent<BoxCollider>().setSize({1, 1, 1});      // 1 m³
  right.addComponent<BoxCollider>().setSize({2, 1, 1});     // 2 m³
  RigidBody& body = o.addComponent<RigidBody>();
  body.setMass(3.f);
  scene.physics.setGravity({});
  scene.step();
  EXPECT_NEAR(body.centerOfMass().x, 1.f / 3.f, 1e-5f);  // (−1·1 + 1·2) / 3
  // Inertia about z: each box's own (m/12)(a²+b²) plus m·d² for d = 4/3 and 2/3.
  const float expectedZ = 1.f / 12 * 2 + 2.f / 12 * 5 + 1.f * (16.f / 9) + 2.f * (4.f / 9);
  EXPECT_NEAR(body.inertiaTensor().z, expectedZ, 1e-4f);
}

TEST(CenterOfMass, MovingItKeepsThePoseAndEachPointsVelocity) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  RigidBody& body = scene.box("body", {1, 2, 3}, {0.4f, 0.6f, 1.8f}, 150.f, Quat::angleAxis(30, Vec3::up()));
  body.setAngularDrag(0);
  body.setVelocity({0, 0, 4});
  body.setAngularVelocity({0, 1, 0});
  scene.step();
  const Vec3 position = body.position();
  const Quat rotation = body.rotation();
  const Vec3 nose = body.transform().transformPoint({0, 0, 0.9f});
  const Vec3 noseVelocity = body.pointVelocity(nose);
  body.setCenterOfMass({0, 0, 0.5f});
  EXPECT_NEAR(distance(body.position(), position), 0.f, 1e-5f);
  EXPECT_NEAR(angleBetween(body.rotation(), rotation), 0.f, 1e-3f);
  EXPECT_NEAR(distance(body.pointVelocity(nose), noseVelocity), 0.f, 1e-4f);
  EXPECT_NEAR(distance(body.worldCenterOfMass(), body.transform().transformPoint({0, 0, 0.5f})), 0.f, 1e-5f);
}

struct TipCase {
  const char* name;
  float comX;  // centre of mass across the box, in its own x
  bool tips;
};

class CenterOfMassTipping : public ::testing::TestWithParam<TipCase> {};

// A 0.4 × 1 × 0.4 box tilted 10° onto its lower −x edge falls back upright when its centre of
// mass lies inside that edge and topples when it lies outside. At 10° a centre at height 0
// and x lies beyond the edge once x·cos10° − 0.5·sin10° < −0.2·cos10°, i.e. x < −0.112.
// (A centre shifted far towards +x would topple the other way on landing: the small rise
// over the +x edge is less than the fall.)
TEST_P(CenterOfMassTipping, DecidesWhetherATiltedBoxFallsOver) {
  PhysicsScene scene;
  scene.ground();
  const TipCase& c = GetParam();
  const Quat tilt = Quat::angleAxis(10, Vec3::forward());  // top leans towards −x
  const Vec3 pivot = tilt * Vec3{-0.2f, -0.5f, 0};
  RigidBody& box = scene.box("box", {0, -pivot.y + 0.001f, 0}, {0.4f, 1, 0.4f}, 10.f, tilt);
  box.setCenterOfMass({c.comX, 0, 0});
  const Vec3 com = box.worldCenterOfMass();
  const Vec3 edge = box.transform().transformPoint({-0.2f, -0.5f, 0});
  ASSERT_EQ(com.x < edge.x, c.tips) << "the row's expectation follows from the geometry";
  scene.simulate(4.f);
  const float upright = dot(box.transform().up(), Vec3::up());
  if (c.tips) EXPECT_LT(upright, 0.3f);
  else EXPECT_GT(upright, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, CenterOfMassTipping,
                         ::testing::Values(TipCase{"Centred", 0.f, false}, TipCase{"InsideTheEdge", -0.09f, false},
                                           TipCase{"JustPastTheEdge", -0.14f, true},
                                           TipCase{"PastTheEdge", -0.35f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pose writes --------------------------------------------------------------------------------

TEST(Pose, ATransformWrittenByGameCodeTeleportsTheBodyKeepingItsVelocity) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  RigidBody& body = scene.sphere("ball", {0, 0, 0}, 0.5f, 1.f);
  body.setVelocity({1, 0, 0});
  scene.step();
  body.transform().setPosition({10, 5, 0});
  EXPECT_NEAR(body.position().x, 10.f, 1e-6f) << "reads the newer transform";
  scene.step();
  EXPECT_NEAR(body.position().x, 10.f + kStep, 1e-4f);
  EXPECT_NEAR(body.position().y, 5.f, 1e-5f);
  EXPECT_NEAR(body.velocity().x, 1.f, 1e-5f);
}

TEST(Pose, SetPositionAndRotationMoveTheTransformAtOnce) {
  PhysicsScene scene;
  RigidBody& body = scene.sphere("ball", {0, 0, 0}, 0.5f, 1.f);
  scene.step();
  const uint64_t version = body.transform().poseVersion();
  body.setPosition({3, 4, 5});
  body.setRotation(Quat::angleAxis(45, Vec3::up()));
  EXPECT_NEAR(distance(body.transform().position(), {3, 4, 5}), 0.f, 1e-5f);
  EXPECT_NEAR(angleBetween(body.transform().rotation(), Quat::angleAxis(45, Vec3::up())), 0.f, 1e-3f);
  EXPECT_EQ(body.transform().poseVersion(), version) << "the body's own writes are silent";
}

TEST(Pose, ChildrenFollowTheirParentBody) {
  PhysicsScene scene;
  RigidBody& body = scene.sphere("ball", {0, 10, 0}, 0.5f, 1.f);
  GameObject& mark = scene.game.create("mark", &body.transform());
  mark.transform().setLocalPosition({0, 1, 0});
  scene.simulate(0.5f);
  EXPECT_NEAR(mark.transform().position().y, body.position().y + 1.f, 1e-5f);
}

// ---- kinematic and sleeping ---------------------------------------------------------------------

TEST(Kinematic, MovesOnlyWhereToldAndPushesDynamicBodies) {
  PhysicsScene scene;
  scene.ground();
  RigidBody& pusher = scene.box("pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1.f);
  pusher.setKinematic(true);
  RigidBody& crate = scene.box("crate", {0, 0.5f, 0}, {1, 1, 1}, 1.f);
  scene.step();
  for (int i = 0; i < 50; ++i) {
    pusher.movePosition(pusher.position() + Vec3{2.f * kStep, 0, 0});  // 2 m/s
    scene.step();
  }
  EXPECT_NEAR(pusher.position().x, 0.f, 1e-3f);
  EXPECT_NEAR(pusher.position().y, 0.5f, 1e-5f) << "no gravity on a kinematic body";
  EXPECT_GT(crate.position().x, 0.9f) << "pushed ahead of the pusher";
}

TEST(Sleeping, ABodyAtRestSleepsAndAForceWakesIt) {
  PhysicsScene scene;
  scene.ground();
  RigidBody& crate = scene.box("crate", {0, 0.5f, 0}, {1, 1, 1}, 1.f);
  scene.simulate(5.f);
  EXPECT_TRUE(crate.isSleeping());
  crate.addForce({0, 20.f, 0}, ForceMode::Acceleration);
  EXPECT_FALSE(crate.isSleeping());
  scene.step();
  EXPECT_GT(crate.velocity().y, 0.f);
}

// ---- determinism --------------------------------------------------------------------------------

std::vector<Vec3> runPile() {
  PhysicsScene scene;
  scene.ground();
  std::vector<RigidBody*> bodies;
  for (int i = 0; i < 6; ++i)
    bodies.push_back(&scene.box("crate" + std::to_string(i), {0.1f * i, 0.6f + 1.1f * i, 0}, {1, 1, 1}, 1.f + i,
                                Quat::angleAxis(7.f * i, Vec3::up())));
  bodies.push_back(&scene.sphere("ball", {3, 2, 0}, 0.4f, 2.f));
  bodies.back()->setVelocity({-4, 0, 0});
  scene.simulate(3.f);
  std::vector<Vec3> out;
  for (RigidBody* b : bodies) out.push_back(b->position());
  return out;
}

TEST(Determinism, TheSameSceneGivesTheSameResult) {
  const std::vector<Vec3> first = runPile();
  const std::vector<Vec3> second = runPile();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "body " << i;
}

}  // namespace
}  // namespace rl::test

// Contacts: friction and bounciness from materials, rolling, and excluded pairs.
#include <gtest/gtest.h>

#include "tests/physics/physics_scene.h"

namespace rl::test {
namespace {

std::shared_ptr<PhysicMaterial> material(float staticFriction, float dynamicFriction, float bounciness = 0,
                                         PhysicMaterialCombine combine = PhysicMaterialCombine::Average) {
  auto m = std::make_shared<PhysicMaterial>();
  m->staticFriction = staticFriction;
  m->dynamicFriction = dynamicFriction;
  m->bounciness = bounciness;
  m->frictionCombine = combine;
  m->bounceCombine = combine;
  return m;
}

// ---- sliding ------------------------------------------------------------------------------------

class Sliding : public ::testing::TestWithParam<float> {};

// A box launched at 6 m/s along a flat ground decelerates at mu·g while it slides, mu being the
// dynamic friction (static friction is set much higher to show it is not the one used).
TEST_P(Sliding, DeceleratesAtMuG) {
  PhysicsScene scene;
  const float mu = GetParam();
  auto surface = material(0.9f, mu, 0, PhysicMaterialCombine::Maximum);
  scene.ground(0, material(0, 0, 0, PhysicMaterialCombine::Average));
  RigidBody& crate = scene.box("crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 4.f);
  crate.gameObject().getComponent<BoxCollider>()->setMaterial(surface);
  scene.step(5);  // settle onto the ground
  crate.setVelocity({6.f, 0, 0});
  scene.step();
  const float v0 = crate.velocity().x;
  scene.simulate(0.4f);
  const float deceleration = (v0 - crate.velocity().x) / 0.4f;
  EXPECT_NEAR(deceleration, mu * kG, 0.03f * mu * kG);
  EXPECT_NEAR(crate.velocity().y, 0.f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Frictions, Sliding, ::testing::Values(0.2f, 0.5f, 0.8f));

TEST(Sliding, StopsAfterVSquaredOverTwoMuG) {
  PhysicsScene scene;
  scene.ground(0, material(0.3f, 0.3f));
  RigidBody& crate = scene.box("crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 4.f);
  crate.gameObject().getComponent<BoxCollider>()->setMaterial(material(0.3f, 0.3f));
  scene.step(5);
  const float x0 = crate.position().x;
  crate.setVelocity({5.f, 0, 0});
  scene.simulate(3.f);
  EXPECT_NEAR(crate.velocity().x, 0.f, 1e-2f);
  EXPECT_NEAR(crate.position().x - x0, 25.f / (2 * 0.3f * kG), 0.1f);
}

TEST(Materials, AFrictionEditTakesEffectAtTheNextStep) {
  PhysicsScene scene;
  auto ice = material(0.f, 0.f);
  scene.ground(0, ice);
  RigidBody& crate = scene.box("crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 1.f);
  crate.gameObject().getComponent<BoxCollider>()->setMaterial(ice);
  scene.step(5);
  crate.setVelocity({3.f, 0, 0});
  scene.step(10);
  EXPECT_NEAR(crate.velocity().x, 3.f, 1e-3f) << "no friction on ice";
  // One shared material: both sides change. (At 1 a cube this shape would be on the point of
  // tipping over its front edge, its contacts all at the front: 0.5 keeps it flat.)
  ice->dynamicFriction = 0.5f;
  scene.step();
  EXPECT_NEAR(crate.velocity().x, 3.f - 0.5f * kG * kStep, 0.01f);
}

struct CombineCase {
  PhysicMaterialCombine a, b;
  float expected;  // combining 0.2 (rule a) with 0.8 (rule b)
};

TEST(Materials, CombineRulesAndTheirPrecedence) {
  using C = PhysicMaterialCombine;
  const CombineCase cases[] = {
      {C::Average, C::Average, 0.5f},  {C::Minimum, C::Minimum, 0.2f},   {C::Multiply, C::Multiply, 0.16f},
      {C::Maximum, C::Maximum, 0.8f},  {C::Average, C::Minimum, 0.2f},   // Minimum beats Average
      {C::Maximum, C::Multiply, 0.8f}, {C::Multiply, C::Average, 0.16f},  // Multiply beats Average
  };
  for (const CombineCase& c : cases)
    EXPECT_NEAR(combineMaterialValues(0.2f, c.a, 0.8f, c.b), c.expected, 1e-6f)
        << static_cast<int>(c.a) << " with " << static_cast<int>(c.b);
}

// A ball, and a crate falling flat, dropped from 5 m come back up at their bounciness times
// their impact speed, whatever the sub-step count: pushing them out of the ground adds no
// speed, and they do not turn back before they reach it.
class Bouncing : public ::testing::TestWithParam<int> {};

TEST_P(Bouncing, KeepsThatShareOfTheImpactSpeed) {
  for (bool crate : {false, true}) {
    for (float bounciness : {0.3f, 0.8f}) {
      SCOPED_TRACE(testing::Message() << (crate ? "crate" : "ball") << " of bounciness " << bounciness);
      PhysicsScene scene(GetParam());
      auto bouncy = material(0.5f, 0.5f, bounciness);
      scene.ground(0, bouncy);
      RigidBody& body = crate ? scene.box("crate", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1.f)
                              : scene.sphere("ball", {0, 5, 0}, 0.25f, 1.f);
      body.gameObject().getComponent<Collider>()->setMaterial(bouncy);
      float fastestUp = 0, fastestDown = 0;
      for (int i = 0; i < 80; ++i) {
        const float before = body.velocity().y;
        scene.step();
        fastestDown = std::min(fastestDown, before);
        if (before < 0 && body.velocity().y > 0) fastestUp = body.velocity().y;
        if (fastestUp > 0) break;
      }
      ASSERT_GT(fastestUp, 0.f) << "it bounced";
      EXPECT_NEAR(fastestUp / -fastestDown, bounciness, 0.05f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SubSteps, Bouncing, ::testing::ValuesIn(kSubStepCounts));

// ---- rolling ------------------------------------------------------------------------------------

struct SlopeCase {
  float degrees;
  float friction;
  float expectedFactor;  // acceleration along the slope / (g sin θ)
};

class SlopeRun : public ::testing::TestWithParam<SlopeCase> {};

// A solid sphere rolling without slipping accelerates at 5/7 g sin θ; without friction it
// slides at g sin θ.
TEST_P(SlopeRun, AcceleratesAsRollingOrSlidingPredicts) {
  PhysicsScene scene;
  const SlopeCase& c = GetParam();
  const Quat tilt = Quat::angleAxis(-c.degrees, Vec3::forward());  // surface falls towards +x
  auto surface = material(c.friction, c.friction);
  GameObject& slope = scene.staticBox("slope", tilt * Vec3{0, -0.5f, 0}, {200, 1, 20}, tilt);
  slope.getComponent<BoxCollider>()->setMaterial(surface);
  const float r = 0.3f;
  RigidBody& ball = scene.sphere("ball", tilt * Vec3{0, r + 0.001f, 0}, r, 2.f);
  ball.gameObject().getComponent<SphereCollider>()->setMaterial(surface);
  ball.setMaxAngularVelocity(INFINITY);
  ball.setAngularDrag(0);
  scene.step();
  const Vec3 downhill = tilt * Vec3::right();
  const float v0 = dot(ball.velocity(), downhill);
  scene.simulate(1.f);
  const float a = (dot(ball.velocity(), downhill) - v0) / 1.f;
  EXPECT_NEAR(a, c.expectedFactor * kG * std::sin(c.degrees * kDeg2Rad), 0.02f * kG);
  if (c.friction > 0) {
    const Vec3 contactVelocity = ball.pointVelocity(ball.position() - tilt * Vec3{0, r, 0});
    EXPECT_NEAR(contactVelocity.length(), 0.f, 0.05f) << "rolls without slipping";
  }
}

INSTANTIATE_TEST_SUITE_P(Slopes, SlopeRun,
                         ::testing::Values(SlopeCase{10, 0.8f, 5.f / 7}, SlopeCase{20, 0.8f, 5.f / 7},
                                           SlopeCase{20, 0.f, 1.f}));

// ---- excluded pairs -----------------------------------------------------------------------------

TEST(Exclusion, IgnoredCollidersPassThroughEachOther) {
  for (bool ignore : {false, true}) {
    PhysicsScene scene;
    scene.physics.setGravity({});
    RigidBody& a = scene.sphere("a", {-2, 0, 0}, 0.5f, 1.f);
    RigidBody& b = scene.sphere("b", {2, 0, 0}, 0.5f, 1.f);
    if (ignore)
      scene.physics.ignoreCollision(*a.gameObject().getComponent<Collider>(), *b.gameObject().getComponent<Collider>());
    a.setVelocity({2, 0, 0});
    b.setVelocity({-2, 0, 0});
    scene.simulate(2.f);
    if (ignore) EXPECT_GT(a.position().x, 1.5f) << "passed through";
    else EXPECT_LT(a.position().x, b.position().x) << "kept apart";
  }
}

TEST(Exclusion, OnlyTheNamedPairOfACompoundIsExcluded) {
  // A body of two spheres side by side; a falling ball ignores one of them only.
  PhysicsScene scene;
  GameObject& pair = scene.game.create("pair");
  pair.transform().setPosition({0, 0, 0});
  GameObject& left = scene.game.create("left", &pair.transform());
  GameObject& right = scene.game.create("right", &pair.transform());
  left.transform().setLocalPosition({-2, 0, 0});
  right.transform().setLocalPosition({2, 0, 0});
  auto& leftCollider = left.addComponent<SphereCollider>();
  right.addComponent<SphereCollider>();
  RigidBody& carrier = pair.addComponent<RigidBody>();
  carrier.setKinematic(true);
  RigidBody& overLeft = scene.sphere("overLeft", {-2, 3, 0}, 0.5f, 1.f);
  RigidBody& overRight = scene.sphere("overRight", {2, 3, 0}, 0.5f, 1.f);
  scene.physics.ignoreCollision(*overLeft.gameObject().getComponent<Collider>(), leftCollider);
  scene.physics.ignoreCollision(*overRight.gameObject().getComponent<Collider>(), leftCollider);
  scene.simulate(1.5f);
  EXPECT_LT(overLeft.position().y, -1.f) << "fell through the excluded sphere";
  EXPECT_NEAR(overRight.position().y, 1.f, 0.05f) << "rests on the other sphere";
}

TEST(Exclusion, ExcludingAgainRestoresContact) {
  PhysicsScene scene;
  GameObject& floor = scene.ground();
  RigidBody& crate = scene.box("crate", {0, 2, 0}, {1, 1, 1}, 1.f);
  Collider& floorCollider = *floor.getComponent<Collider>();
  Collider& crateCollider = *crate.gameObject().getComponent<Collider>();
  scene.physics.ignoreCollision(floorCollider, crateCollider);
  EXPECT_TRUE(scene.physics.isIgnoringCollision(crateCollider, floorCollider));
  scene.simulate(0.2f);
  scene.physics.ignoreCollision(floorCollider, crateCollider, false);
  crate.setPosition({0, 2, 0});
  crate.setVelocity({});
  scene.simulate(1.5f);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
}

TEST(Exclusion, EachPairIsIgnoredOnItsOwnWhateverTheOrderOfItsColliders) {
  PhysicsScene scene;
  std::vector<Collider*> c;
  for (int i = 0; i < 4; ++i)
    c.push_back(scene.staticBox("c" + std::to_string(i), {10.f * i, 0, 0}, {1, 1, 1}).getComponent<Collider>());
  struct Change {
    int a, b;
    bool ignore;
  };
  // c0 ends with more ignored partners than c1..c3, so lookups go through either side's list;
  // a pair ignored twice is one pair: one lift gives it back.
  const Change changes[] = {{0, 1, true}, {0, 2, true}, {0, 3, true}, {1, 0, true},
                            {2, 3, true}, {1, 0, false}, {2, 2, true}};
  for (const Change& change : changes) scene.physics.ignoreCollision(*c[change.a], *c[change.b], change.ignore);
  const bool expected[4][4] = {{false, false, true, true},
                               {false, false, false, false},
                               {true, false, true, true},
                               {true, false, true, false}};
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      EXPECT_EQ(scene.physics.isIgnoringCollision(*c[a], *c[b]), expected[a][b]) << "c" << a << " with c" << b;
  EXPECT_TRUE(scene.physics.ignoresAnyColliderPair());
}

TEST(Exclusion, LayersCanBeKeptApart) {
  PhysicsScene scene;
  GameObject& floor = scene.ground();
  floor.getComponent<Collider>()->setLayer(5);
  RigidBody& ghost = scene.sphere("ghost", {0, 1, 0}, 0.5f, 1.f);
  ghost.gameObject().getComponent<Collider>()->setLayer(6);
  scene.physics.ignoreLayerCollision(5, 6);
  scene.simulate(1.f);
  EXPECT_LT(ghost.position().y, -1.f);
}

TEST(Exclusion, JoinedBodiesDoNotCollideUnlessAsked) {
  for (bool enable : {false, true}) {
    PhysicsScene scene;
    scene.physics.setGravity({});
    RigidBody& a = scene.box("a", {0, 0, 0}, {1, 1, 1}, 1.f);
    RigidBody& b = scene.box("b", {0.8f, 0, 0}, {1, 1, 1}, 1.f);  // overlapping by 0.2
    auto& joint = b.gameObject().addComponent<ConfigurableJoint>();
    joint.setConnectedBody(&a);
    joint.setEnableCollision(enable);
    scene.simulate(0.5f);
    const float gap = b.position().x - a.position().x;
    if (enable) EXPECT_GT(gap, 0.95f) << "pushed apart";
    else EXPECT_NEAR(gap, 0.8f, 1e-3f) << "left overlapping";
  }
}

}  // namespace
}  // namespace rl::test

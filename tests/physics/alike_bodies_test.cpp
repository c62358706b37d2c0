// Bodies with alike colliders share one compound shape inside the layer: each must still act
// with its own colliders (materials, ray hits) and keep its shape when another one's changes.
#include <gtest/gtest.h>

#include "tests/physics/physics_scene.h"

namespace rl::test {
namespace {

constexpr Vec3 kCrateSize{0.5f, 0.5f, 0.5f};

std::shared_ptr<PhysicMaterial> friction(float mu) {
  auto m = std::make_shared<PhysicMaterial>();
  m->staticFriction = m->dynamicFriction = mu;
  m->frictionCombine = PhysicMaterialCombine::Maximum;
  return m;
}

// A crate whose box sits on a child object, so the box can move within the body.
RigidBody& crateWithChildBox(PhysicsScene& scene, const std::string& name, Vec3 position) {
  GameObject& crate = scene.game.create(name);
  crate.transform().setPosition(position);
  GameObject& box = scene.game.create(name + " box");
  box.transform().setParent(&crate.transform(), false);
  box.addComponent<BoxCollider>().setSize(kCrateSize);
  RigidBody& body = crate.addComponent<RigidBody>();
  body.setMass(4.f);
  return body;
}

TEST(AlikeBodies, EachSlidesWithItsOwnCollidersMaterial) {
  PhysicsScene scene;
  scene.ground(0, friction(0));
  RigidBody& onIce = scene.box("ice crate", {0, 0.25f, 0}, kCrateSize, 4.f);
  RigidBody& rough = scene.box("rough crate", {0, 0.25f, 3}, kCrateSize, 4.f);
  onIce.gameObject().getComponent<BoxCollider>()->setMaterial(friction(0));
  rough.gameObject().getComponent<BoxCollider>()->setMaterial(friction(0.5f));
  scene.step(5);
  for (RigidBody* crate : {&onIce, &rough}) crate->setVelocity({6.f, 0, 0});
  scene.simulate(0.4f);
  EXPECT_NEAR(onIce.velocity().x, 6.f, 0.05f);
  EXPECT_NEAR(rough.velocity().x, 6.f - 0.5f * kG * 0.4f, 0.15f);
}

TEST(AlikeBodies, ARayNamesTheColliderOfTheBodyItHits) {
  PhysicsScene scene;
  RigidBody& first = scene.sphere("first", {0, 1, 0}, 0.5f, 1.f);
  RigidBody& second = scene.sphere("second", {3, 1, 0}, 0.5f, 1.f);
  for (RigidBody* ball : {&first, &second}) ball->setUseGravity(false);
  scene.step();
  for (RigidBody* ball : {&first, &second}) {
    RaycastHit hit;
    ASSERT_TRUE(scene.physics.raycast(ball->position() + Vec3{0, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider, ball->gameObject().getComponent<SphereCollider>());
  }
}

// One crate's box is changed while both rest on the ground; the other crate's must stay.
struct BoxChange {
  const char* name;
  void (*apply)(GameObject& box);
  float firstCrateDrop;  ///< how far the changed crate's object ends up below where it rested
};

class AlikeBodiesChange : public ::testing::TestWithParam<BoxChange> {};

TEST_P(AlikeBodiesChange, LeavesTheOtherBodysShapeAsItWas) {
  PhysicsScene scene;
  scene.ground();
  RigidBody& changed = crateWithChildBox(scene, "changed", {0, 0.25f, 0});
  RigidBody& other = crateWithChildBox(scene, "other", {3, 0.25f, 0});
  scene.simulate(0.5f);
  const float restingY = other.position().y;
  GetParam().apply(changed.transform().child(0)->gameObject());
  scene.simulate(1.f);
  EXPECT_NEAR(other.position().y, restingY, 1e-3f);
  EXPECT_NEAR(changed.position().y, restingY - GetParam().firstCrateDrop, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AlikeBodiesChange,
    ::testing::Values(
        // The box rises within its body: the body sinks until the box is on the ground again.
        BoxChange{"BoxRaisedInItsBody", [](GameObject& box) { box.transform().setLocalPosition({0, 0.5f, 0}); },
                  0.5f},
        // The box switched off: the body has nothing left to stand on and falls (1 s: ~4.9 m).
        BoxChange{"BoxSwitchedOff", [](GameObject& box) { box.getComponent<BoxCollider>()->setEnabled(false); },
                  0.5f * kG}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rl::test

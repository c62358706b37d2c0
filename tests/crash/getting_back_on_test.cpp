// Getting back on: a real bike with its seated rider, thrown into the real
// ragdoll, and the play screen's respawn button.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "game/content/rider/rider_content.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/crash/respawn.h"
#include "game/rider/crash/respawn_button.h"
#include "game/rider/moto_anim_controller.h"

namespace rl::test {
namespace {

constexpr float kFrame = 1.f / 60;

Transform* nodeNamed(GameObject& root, const std::string& name) {
  for (Transform* node : root.getComponentsInChildren<Transform>(true))
    if (node->gameObject().name() == name) return node;
  return nullptr;
}

class GettingBackOn : public testing::Test {
 protected:
  GettingBackOn() : game(GameConfig{.logToFile = false, .name = "getting-back-on-test"}) {
    game.log().setCapture(true);
    game.log().setEcho(false);
    GameObject& ground = game.create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
    registerRagdollContent(game);
    registerRiderContent(game);
    registerBikeTemplates(game);
    game.addSystem(std::make_unique<UiSystem>(game));
    screen = &createCanvas(game, "Play Screen").gameObject();
    addRespawnButton(game, *screen);
    button = game.system<UiSystem>()->input().find<Button>(kRespawnButtonName);
  }

  MotoStatus& spawnBike() {
    GameObject& bike = game.templates().instantiate(bikeTemplateId(0), {0, 0.1f, 0}, Quat::identity());
    run(1.5f);
    return *bike.getComponent<MotoStatus>();
  }
  void run(float seconds) {
    for (int i = 0; i < std::lround(seconds / kFrame); ++i) game.frame(kFrame);
  }
  void pressRespawn() {
    ASSERT_NE(button, nullptr);
    game.system<UiSystem>()->input().click(*button);
  }
  static MotoAnimController& riderOf(MotoStatus& status) {
    return *status.gameObject().getComponentInChildren<MotoAnimController>(true);
  }

  Game game;
  GameObject* screen = nullptr;
  Button* button = nullptr;
};

TEST_F(GettingBackOn, TheButtonPutsTheRiderBackAndClearsTheRagdoll) {
  MotoStatus& status = spawnBike();
  MotoAnimController& rider = riderOf(status);
  EXPECT_EQ(screen->getComponent<Respawn>()->mac.get(), &rider) << "found once the local bike is there";

  for (RigidBody* body : status.gameObject().getComponentsInChildren<RigidBody>()) body->setVelocity({0, 0, 10});
  status.dislodged.setValue(true);
  run(1);
  ASSERT_TRUE(status.instantiatedRagdoll);
  EXPECT_FALSE(rider.characterGeometry->activeSelf()) << "the seated rider is hidden while down";
  EXPECT_TRUE(button->gameObject().activeSelf());

  pressRespawn();
  EXPECT_FALSE(status.dislodged.value());
  EXPECT_TRUE(rider.characterGeometry->activeSelf());
  game.frame(kFrame);
  EXPECT_FALSE(status.instantiatedRagdoll);
  EXPECT_TRUE(game.findAll<MotoRagdollJointImitation>().empty());
  EXPECT_GT(status.safeTime, 4.9f) << "back on, the grace time runs";
  EXPECT_FALSE(button->gameObject().activeSelf()) << "the button hides again";
}

TEST_F(GettingBackOn, PressingWithNoLocalRiderDoesNothing) {
  run(0.2f);
  Respawn& respawn = *screen->getComponent<Respawn>();
  EXPECT_FALSE(respawn.mac);
  respawn.RespawnPlayer();
  game.frame(kFrame);
  EXPECT_TRUE(game.log().capturedErrors().empty());
}

// The ragdoll starts where the rider sat: its hips at the seated rider's hip
// height, and every jointed bone one of the rider's, by name.
TEST_F(GettingBackOn, TheRagdollStartsInTheRidersSeatAndPose) {
  MotoStatus& status = spawnBike();
  MotoAnimController& rider = riderOf(status);
  Transform& riderHips = *nodeNamed(rider.gameObject(), "mixamorig:Hips");
  const Vec3 seatedHips = riderHips.position();
  status.dislodged.setValue(true);
  game.frame(kFrame);
  game.frame(kFrame);
  ASSERT_TRUE(status.instantiatedRagdoll);
  GameObject& ragdoll = *status.instantiatedRagdoll;
  EXPECT_EQ(ragdoll.getComponent<MotoRagdollJointImitation>()->CharacterCopyPosition.get(), &rider.gameObject());
  Transform& hips = *ragdoll.transform().find("mixamorig:Hips");
  // The ragdoll stands on the rider's spot at the bike body's height and leans
  // with the rider, so its hips sit a little ahead of his at the same height.
  EXPECT_NEAR(hips.position().y, seatedHips.y, 0.1f);
  EXPECT_LT(distance(Vec3{hips.position().x, 0, hips.position().z}, Vec3{seatedHips.x, 0, seatedHips.z}), 0.25f);
  for (const Ref<ConfigurableJoint>& joint : ragdoll.getComponent<MotoRagdollJointImitation>()->confJoints) {
    const std::string& name = joint->gameObject().name();
    Transform* riderBone = nodeNamed(rider.gameObject(), name);
    ASSERT_NE(riderBone, nullptr) << name << " is one of the rider's bones";
  }
}

}  // namespace
}  // namespace rl::test

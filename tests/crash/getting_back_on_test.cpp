// Getting back on: a real bike with its seated rider, thrown into the real
// ragdoll, and the play screen's respawn button.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "game/content/rider/rider_content.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/crash/respawn.h"
#include "game/rider/crash/respawn_button.h"
#include "game/rider/crash/upright_placement.h"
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

TEST_F(GettingBackOn, WhileTheRiderIsDownTheSpeedReadoutFollowsTheFallenBike) {
  MotoStatus& status = spawnBike();
  MotoController& moto = *status.gameObject().getComponent<MotoController>();
  Text& readout = game.create("speed").addComponent<Text>();
  moto.painel = readout;
  for (RigidBody* body : status.gameObject().getComponentsInChildren<RigidBody>()) body->setVelocity({0, 0, 12});
  game.frame(kFrame);
  status.dislodged.setValue(true);
  auto shown = [&] { return std::stoi(readout.text); };
  auto actual = [&] { return static_cast<int>(std::lround(moto.rb->velocity().length() * 3.6f)); };
  run(0.3f);
  EXPECT_NEAR(shown(), actual(), 1) << "sliding";
  run(3);
  EXPECT_NEAR(shown(), actual(), 1) << "lying still";
  EXPECT_LE(shown(), 2) << "not the speed of the crash";
}

/// A fallen bike and what it lies against, as the crash left them.
struct FallenCase {
  const char* name;
  Vec3 euler;        ///< the lying bike's rotation (pitch, yaw, roll)
  float expectedHeading;  ///< yaw it gets up at
  Vec3 wallOffset;   ///< wall centre from the bike's origin, in the world; none when zero
  Vec3 wallSize;
};

class GettingUpFrom : public GettingBackOn, public testing::WithParamInterface<FallenCase> {};

TEST_P(GettingUpFrom, TheBikeStandsUprightAtItsHeadingClearOfTheWallAndAtRest) {
  const FallenCase c = GetParam();
  MotoStatus& status = spawnBike();
  MotoController& moto = *status.gameObject().getComponent<MotoController>();
  status.dislodged.setValue(true);
  run(0.5f);
  // Lay it down as the crash left it, still sliding and its wheels spinning.
  const Vec3 lying{2, 0.3f, 5};
  status.transform().setPositionAndRotation(lying, Quat::fromEuler(c.euler));
  for (RigidBody* body : status.gameObject().getComponentsInChildren<RigidBody>()) {
    body->setVelocity({1, 0, 3});
    body->setAngularVelocity({20, 0, 0});
  }
  if (c.wallSize != Vec3{}) {
    GameObject& wall = game.create("wall");
    wall.transform().setPosition(lying + c.wallOffset);
    wall.addComponent<BoxCollider>().setSize(c.wallSize);
  }
  game.frame(kFrame);

  riderOf(status).Respawn();
  game.frame(kFrame);  // the recovery runs in this frame's updates
  const Quat r = status.transform().rotation();
  EXPECT_LT(angleBetween(r * Vec3::up(), Vec3::up()), 0.5f) << "upright";
  EXPECT_NEAR(std::remainder(r.eulerAngles().y - c.expectedHeading, 360.f), 0, 1) << "at its heading";
  EXPECT_NEAR(status.transform().position().y, kUprightLift, 0.01f) << "the wheels just clear of the ground";
  for (RigidBody* body : status.gameObject().getComponentsInChildren<RigidBody>()) {
    EXPECT_LT(body->velocity().length(), 0.2f) << body->gameObject().name();
    EXPECT_LT(body->angularVelocity().length(), 0.2f) << body->gameObject().name() << " spins";
  }
  if (c.wallSize != Vec3{}) {
    // Nothing of the bike reaches into the wall: rays from its middle to the
    // ground-level corners of its box stay clear.
    const BoxCollider& box = *status.gameObject().getComponent<BoxCollider>();
    const Vec3 half = box.size() * 0.5f;
    for (float x : {-half.x, half.x})
      for (float z : {-half.z, half.z}) {
        const Vec3 middle = status.transform().transformPoint({0, 0.5f, box.center().z});
        const Vec3 corner = status.transform().transformPoint({x, 0.5f, box.center().z + z});
        EXPECT_FALSE(physicsOf(game).raycast(middle, corner - middle, distance(corner, middle) + 0.3f))
            << "a corner of the bike is in or at the wall";
      }
  } else {
    EXPECT_LT(distance(Vec3{status.transform().position().x, 0, status.transform().position().z}, Vec3{lying.x, 0, lying.z}),
              1.f)
        << "in the open it gets up where it lies";
  }
  // And the frames after: it settles on its wheels, still upright and still.
  run(1);
  EXPECT_LT(angleBetween(status.transform().rotation() * Vec3::up(), Vec3::up()), 10.f);
  EXPECT_LT(moto.rb->velocity().length(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Falls, GettingUpFrom,
    testing::Values(
        // On its side in the open road.
        FallenCase{"OnItsSideInTheOpen", {0, 30, 85}, 30, {}, {}},
        // Nose into a wall ahead, lying on its left side.
        FallenCase{"NoseAgainstAWall", {0, 0, -80}, 0, {0, 1, 1.1f}, {6, 2, 0.6f}},
        // Slid along a wall on its right, lying on its right side.
        FallenCase{"AlongAWallOnItsRight", {0, 90, 80}, 90, {0, 1, -0.6f}, {6, 2, 0.6f}},
        // Stood on its tail against a wall behind it.
        FallenCase{"OnItsTailAgainstAWall", {-80, 180, 0}, 180, {0, 1, 1.0f}, {6, 2, 0.6f}},
        // Wedged into a corner: a wall ahead and one to its side.
        FallenCase{"InACorner", {0, 0, 90}, 0, {0.8f, 1, 1.2f}, {0.6f, 2, 6}}),
    [](const testing::TestParamInfo<FallenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rl::test

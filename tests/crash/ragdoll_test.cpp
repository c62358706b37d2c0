// The thrown rider: a real bike, the real ragdoll template, a ground to land on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "game/content/rider/rider_content.h"
#include "game/rider/crash/moto_ragdoll_joint_config.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/moto_anim_controller.h"

namespace rl::test {
namespace {

// Throws riders off simulated bikes and measures what the ragdoll's bodies and joints do
// afterwards. The fixture lays the ground, registers the ragdoll, rider and bike templates, and
// places bikes on request. A test lets its bike settle, sets the dislodged value to start the
// throw, steps at least one frame and only then reads instantiatedRagdoll. One test follows a
// single ragdoll from flight to rest; the other throws two riders together and checks that each
// ragdoll is tied to its own bike.
constexpr float kFrame = 1.f / 60;

class ThrownRider : public testing::Test {
 protected:
  ThrownRider() : game(GameConfig{.logToFile = false, .name = "ragdoll-test"}) {
    game.log().setCapture(true);
    game.log().setEcho(false);
    GameObject& ground = game.create("ground");
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0 and the heights checked
    // in the tests are heights above the ground.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
    ground.setTag("Ground");
    registerRagdollContent(game);
    registerRiderContent(game);
    registerBikeTemplates(game);
  }

  MotoStatus& bikeAt(Vec3 at) {
    GameObject& bike = game.templates().instantiate(bikeTemplateId(0), at, Quat::identity());
    return *bike.getComponent<MotoStatus>();
  }

  void run(float seconds) {
    // Rounds to the nearest whole frame, so a quotient that lands just under a whole number does
    // not lose a step: 1.5 s gives 90 frames and 0.1 s gives 6.
    for (int i = 0; i < std::lround(seconds / kFrame); ++i) game.frame(kFrame);
  }

  /// Throws the rider while the bike rolls forward at `speed`.
  GameObject& throwAt(MotoStatus& status, float speed) {
    // Sets each rigid body under the bike, not just one, so no part starts at a different speed
    // and drags on the rest.
    for (RigidBody* body : status.gameObject().getComponentsInChildren<RigidBody>()) body->setVelocity({0, 0, speed});
    status.dislodged.setValue(true);
    // The reference is dereferenced unchecked on the next line, so the ragdoll has to exist by the
    // end of this single frame.
    game.frame(kFrame);
    return *status.instantiatedRagdoll;
  }

  static std::vector<RigidBody*> bodiesOf(GameObject& ragdoll) { return ragdoll.getComponentsInChildren<RigidBody>(); }

  Game game;
};

TEST_F(ThrownRider, FliesWithTheBikesSpeedAndSettlesOnTheGroundInOnePiece) {
  MotoStatus& status = bikeAt({0, 0.1f, 0});
  // Gives the bike, placed slightly above the ground, time to come down, so the throw starts from
  // a settled pose.
  run(1.5f);
  GameObject& ragdoll = throwAt(status, 10);
  run(0.1f);
  auto* imitation = ragdoll.getComponent<MotoRagdollJointImitation>();
  ASSERT_EQ(imitation->confJoints.size(), 10u);
  EXPECT_EQ(imitation->motoController.get(), status.gameObject().getComponent<MotoController>());
  for (const Ref<ConfigurableJoint>& joint : imitation->confJoints) {
    auto* follower = joint->gameObject().getComponent<MotoRagdollJointConfig>();
    ASSERT_NE(follower, nullptr);
    EXPECT_TRUE(follower->target) << joint->gameObject().name() << " follows its animated bone";
  }
  // Starts at infinity so that the first body sets it. The minimum runs over all bodies and 300
  // frames (5 s), so a brief dip during the landing counts as much as the final pose.
  float lowest = INFINITY;
  for (int i = 0; i < 300; ++i) {
    game.frame(kFrame);
    for (RigidBody* body : bodiesOf(ragdoll)) lowest = std::min(lowest, body->position().y);
  }
  EXPECT_GT(lowest, -0.15f) << "no body sinks through the ground";

  // The bike started at z = 0 and was pushed along +z, so z is the distance carried in the
  // direction of travel.
  const Vec3 hips = game.find("mixamorig:Hips")->transform().position();
  EXPECT_GT(hips.z, 2.f) << "slid on with the bike's speed";
  // Bounds the speed only: a body may still be creeping slightly and need not be asleep to pass.
  for (RigidBody* body : bodiesOf(ragdoll)) {
    EXPECT_LT(body->velocity().length(), 0.5f) << body->gameObject().name() << " has settled";
    EXPECT_LT(body->position().y, 1.f) << body->gameObject().name() << " lies on the ground";
  }
  // Measured once, after the landing, so a joint that stretched in flight and closed again still
  // passes.
  for (const Ref<ConfigurableJoint>& joint : imitation->confJoints)
    EXPECT_LT(joint->currentOffset().length(), 0.05f) << joint->gameObject().name() << " held together";
}

TEST_F(ThrownRider, TwoRidersDownAtOnceEachGetTheirOwnRagdoll) {
  MotoStatus& first = bikeAt({0, 0.1f, 0});
  MotoStatus& second = bikeAt({6, 0.1f, 0});
  run(1.5f);
  // Both values are set before any frame is stepped, so the two throws overlap and a ragdoll could
  // be matched to the wrong bike.
  for (MotoStatus* s : {&first, &second}) s->dislodged.setValue(true);
  run(0.2f);
  ASSERT_TRUE(first.instantiatedRagdoll && second.instantiatedRagdoll);
  EXPECT_NE(first.instantiatedRagdoll.get(), second.instantiatedRagdoll.get());
  // The two bikes have one owner (this device): each ragdoll still belongs to
  // its own bike and starts in its own rider's seat.
  for (auto [status, x] : {std::pair{&first, 0.f}, std::pair{&second, 6.f}}) {
    GameObject& ragdoll = *status->instantiatedRagdoll;
    auto* imitation = ragdoll.getComponent<MotoRagdollJointImitation>();
    EXPECT_EQ(imitation->motoController.get(), status->gameObject().getComponent<MotoController>());
    EXPECT_EQ(imitation->CharacterCopyPosition.get(),
              &status->gameObject().getComponentInChildren<MotoAnimController>(true)->gameObject());
    // The bikes stand 6 apart and the tolerance is 0.5, so a ragdoll placed at the other rider's
    // seat fails here.
    EXPECT_NEAR(ragdoll.transform().position().x, x, 0.5f) << "bike at x = " << x;
  }
}

}  // namespace
}  // namespace rl::test

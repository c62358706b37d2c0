// What every copy does when the rider leaves the bike and gets back on.
#include <gtest/gtest.h>

#include "tests/crash/crash_scene.h"

namespace rl::test {
namespace {

// Follows the one-time actions around a crash: a ragdoll and perhaps a loose bag appear, and on
// recovery they go and a grace time starts. Tests write the dislodged value themselves and run a
// frame, in which the status compares it with the value it saw before. A test that wants a throw
// therefore needs one frame with the rider seated first; without it the bike counts as already
// down. The scene's counters show how many ragdolls and bags were built, including destroyed ones.
class CrashSequence : public testing::Test {
 protected:
  CrashScene scene;
  MotoStatus& status = scene.bike();

  void crash() {
    status.dislodged.setValue(true);
    scene.frame();
  }
  void recover() {
    status.dislodged.setValue(false);
    scene.frame();
  }
};

TEST_F(CrashSequence, EachTransitionRunsOnceWhenFirstSeen) {
  scene.frame();
  crash();
  EXPECT_EQ(scene.built.ragdolls, 1);
  ASSERT_TRUE(status.instantiatedRagdoll);
  scene.frame(30);
  EXPECT_EQ(scene.built.ragdolls, 1) << "staying down makes no second ragdoll";

  // Good only until recover(), which has the ragdoll destroyed.
  GameObject* ragdoll = status.instantiatedRagdoll.get();
  EXPECT_EQ(ragdoll->getComponent<MotoRagdollJointImitation>()->OwnerClientId, status.ownerClientId());
  recover();
  scene.frame();
  EXPECT_FALSE(status.instantiatedRagdoll);
  EXPECT_TRUE(scene.game.findAll<MotoRagdollJointImitation>().empty()) << "the ragdoll is destroyed";
  // Two frames have passed since the recovery began, so about 4.97 of the 5 seconds are left.
  EXPECT_GT(status.safeTime, 4.9f);

  // The grace time is still running, but it holds back only the detection; a value written
  // directly still throws the rider.
  crash();
  EXPECT_EQ(scene.built.ragdolls, 2) << "a second crash throws a new ragdoll";
}

TEST_F(CrashSequence, RecoveryStartsFiveSecondsOfGrace) {
  scene.frame();
  crash();
  recover();
  // The grace began in the recovery frame and that frame's check already counted it down.
  EXPECT_NEAR(status.safeTime, 5 - kFrame, 1e-4f);
  // Any speed change inside the grace goes unpunished.
  for (int i = 0; i < 4 * 60; ++i) scene.frameAtSpeed(status, (i % 2) ? 30.f : 0.f);
  // 240 frames are 4 s, inside the 5 s of grace. The jumps of 30 are far above the impact
  // threshold of 8, so the grace alone prevents a crash.
  EXPECT_FALSE(status.dislodged.value());
}

TEST_F(CrashSequence, ACopyMadeWhileTheBikeIsDownShowsNoRagdoll) {
  // Written before the copy's first frame: what a late joiner receives.
  status.dislodged.setValue(true);
  // The first of these frames takes the value as it finds it, so prevDislodged already matches and
  // no transition is seen.
  scene.frame(10);
  EXPECT_EQ(scene.built.ragdolls, 0);
  EXPECT_TRUE(status.prevDislodged);
  recover();
  // Recovery has to cope with there being no ragdoll to remove.
  EXPECT_EQ(scene.built.ragdolls, 0);
  EXPECT_NEAR(status.safeTime, 5 - kFrame, 1e-4f) << "the recovery still runs";
}

TEST_F(CrashSequence, TwoRidersDownAtOnceEachHaveTheirOwnRagdoll) {
  MotoStatus& other = scene.bike("other bike", {5, 0, 0});
  scene.frame();
  status.dislodged.setValue(true);
  other.dislodged.setValue(true);
  scene.frame();
  ASSERT_TRUE(status.instantiatedRagdoll && other.instantiatedRagdoll);
  EXPECT_NE(status.instantiatedRagdoll.get(), other.instantiatedRagdoll.get());
  EXPECT_NEAR(other.instantiatedRagdoll->transform().position().x, 5, 1e-3f) << "thrown where its bike is";
  recover();
  scene.frame();
  EXPECT_TRUE(other.instantiatedRagdoll) << "one rider getting up leaves the other down";
}

TEST_F(CrashSequence, TheRagdollGoesWithTheBike) {
  scene.frame();
  crash();
  scene.game.destroy(status.gameObject());
  scene.frame();
  EXPECT_TRUE(scene.game.findAll<MotoRagdollJointImitation>().empty());
}

// Adds a delivery under way and a bag on the bike. SetUp ends with a frame, so these tests can
// call crash() at once and still get a real transition.
class CrashWithPackage : public CrashSequence {
 protected:
  void SetUp() override {
    GameObject& bag = scene.game.create("bag", &status.transform());
    bag.transform().setLocalPosition({0, 0.8f, -0.6f});
    delivery = &status.gameObject().addComponent<DeliveryController>();
    delivery->bag = bag;
    delivery->isOnDelivery.setValue(true);
    scene.frame();
  }
  DeliveryController* delivery = nullptr;
};

TEST_F(CrashWithPackage, ACrashThrowsALooseBagWithTheBikesVelocityAndRecoveryTakesItBack) {
  CrashScene::bodyOf(status).setVelocity({0, 0, 12});
  crash();
  EXPECT_FALSE(delivery->bag->activeSelf());
  ASSERT_TRUE(status.InstantiatedBag);
  EXPECT_NEAR(status.InstantiatedBag->getComponent<RigidBody>()->velocity().z, 12, 0.1f);
  // With gravity off in this scene the loose bag keeps the height it was made at, which is that of
  // the bag on the bike.
  EXPECT_NEAR(status.InstantiatedBag->transform().position().y, delivery->bag->transform().position().y, 1e-3f);

  recover();
  scene.frame();
  EXPECT_TRUE(delivery->bag->activeSelf());
  EXPECT_FALSE(status.InstantiatedBag);
}

TEST_F(CrashWithPackage, ALooseBagStaysWhenTheDeliveryEndsWhileDown) {
  crash();
  // Ended before the recovery, so the bike has no delivery to take the bag back for.
  delivery->isOnDelivery.setValue(false);
  recover();
  scene.frame(5);
  EXPECT_TRUE(status.InstantiatedBag) << "it lies where it fell until the bike goes";
  scene.game.destroy(status.gameObject());
  scene.frame();
  EXPECT_EQ(scene.game.find("loose bag"), nullptr);
}

// The bag is assigned but isOnDelivery is left unset: having a bag is not enough, a delivery must
// be running for one to be thrown.
TEST_F(CrashSequence, NoBagWithoutADelivery) {
  GameObject& bag = scene.game.create("bag", &status.transform());
  status.gameObject().addComponent<DeliveryController>().bag = bag;
  scene.frame();
  crash();
  EXPECT_EQ(scene.built.bags, 0);
}

}  // namespace
}  // namespace rl::test

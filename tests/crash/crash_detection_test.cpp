// When the owner's crash detection throws the rider: hard impacts, fast
// turns, steep noses, and the grace time after getting back on.
#include <gtest/gtest.h>

#include "game/rider/crash/crash_angles.h"
#include "tests/crash/crash_scene.h"

namespace rl::test {
namespace {

class CrashDetection : public testing::Test {
 protected:
  CrashScene scene;
  MotoStatus& status = scene.bike();

  /// Rides at `speed` for a while so every reading is settled; the bike
  /// jumps to that speed inside a short grace time, as a bike does at spawn.
  void cruise(float speed, int frames = 10) {
    status.safeTime = 0.1f;
    for (int i = 0; i < frames; ++i) scene.frameAtSpeed(status, speed);
  }
};

TEST_F(CrashDetection, AnImpactAboveTheThresholdBetweenTwoFramesThrowsTheRider) {
  cruise(20);
  ASSERT_FALSE(status.dislodged.value());
  scene.frameAtSpeed(status, 20 - 8.5f);  // threshold 8
  EXPECT_TRUE(status.dislodged.value());
  EXPECT_FALSE(status.lastV.has_value());
  EXPECT_FLOAT_EQ(status.lastSpeed, 20) << "the throwing frame keeps the previous speed";
}

TEST_F(CrashDetection, TheSameSpeedChangeSpreadOverFramesDoesNot) {
  cruise(20);
  for (float speed = 20; speed >= 0; speed -= 1.5f) scene.frameAtSpeed(status, speed);
  EXPECT_FALSE(status.dislodged.value());
}

TEST_F(CrashDetection, ASpeedChangeJustUnderTheThresholdDoesNot) {
  cruise(20);
  scene.frameAtSpeed(status, 20 - 7.5f);
  EXPECT_FALSE(status.dislodged.value());
}

TEST_F(CrashDetection, NoCrashDuringTheGraceTimeAndTheFirstCheckedFrameComparesWithTheFrameBefore) {
  cruise(20);
  status.safeTime = 0.5f;
  scene.frameAtSpeed(status, 0);   // a hard stop inside the grace time
  scene.frameAtSpeed(status, 25);  // and a hard start
  EXPECT_FALSE(status.dislodged.value());
  EXPECT_FLOAT_EQ(status.lastSpeed, 25) << "the grace keeps lastSpeed fresh";
  ASSERT_TRUE(status.lastV.has_value()) << "and lastV";
  while (status.safeTime > 0) scene.frameAtSpeed(status, 25);
  scene.frameAtSpeed(status, 25);  // first checked frame: 25 against 25
  EXPECT_FALSE(status.dislodged.value());
  scene.frameAtSpeed(status, 10);
  EXPECT_TRUE(status.dislodged.value());
}

struct NoseCase {
  const char* what;
  Vec3 euler;  // degrees: pitch (x), yaw (y), roll (z)
  bool thrown;
};

class NoseAngle : public testing::TestWithParam<NoseCase> {};

TEST_P(NoseAngle, BeyondTheAngleLimitThrowsTheRider) {
  CrashScene scene;
  MotoStatus& status = scene.bike();
  scene.frame();
  CrashScene::bodyOf(status).setRotation(Quat::fromEuler(GetParam().euler));
  // Keep turning out of the picture: the body is already at its attitude
  // when the next frames read it.
  status.angularThreshold = 1e9f;
  scene.frame(2);
  EXPECT_EQ(status.dislodged.value(), GetParam().thrown);
  EXPECT_NEAR(status.wheelieAngle, std::abs(GetParam().euler.x), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Attitudes, NoseAngle,
    testing::Values(NoseCase{"wheelie just under the limit", {-86, 30, 0}, false},
                    NoseCase{"wheelie beyond the limit", {-88, 0, 0}, true},
                    NoseCase{"nose down beyond the limit", {88, 200, 0}, true},
                    NoseCase{"steep lean, level nose", {0, 45, 80}, false},
                    NoseCase{"leaned wheelie under the limit", {-60, 0, 40}, false}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(CrashDetection, TheFirstCheckedFrameHasNoLastRotationSoCannotFailTheTurningTest) {
  // safeTime starts at 0: the very first update turns no test on rotation.
  CrashScene fresh;
  MotoStatus& bike = fresh.bike();
  CrashScene::bodyOf(bike).setRotation(Quat::fromEuler(0, 170, 0));
  fresh.frame();
  EXPECT_FALSE(bike.dislodged.value());
  EXPECT_TRUE(bike.lastV.has_value());
}

TEST_F(CrashDetection, TurningFasterThanTheAngularThresholdThrowsTheRider) {
  cruise(5);
  // 400 degrees per second allowed: 10 degrees in one 1/60 s frame is 600.
  CrashScene::bodyOf(status).setRotation(Quat::fromEuler(0, 10, 0));
  scene.frameAtSpeed(status, 5);
  EXPECT_TRUE(status.dislodged.value());
}

TEST_F(CrashDetection, TurningSlowerThanTheAngularThresholdDoesNot) {
  cruise(5);
  for (int i = 1; i <= 30; ++i) {
    CrashScene::bodyOf(status).setRotation(Quat::fromEuler(0, 5.f * i, 0));  // 300 degrees per second
    scene.frameAtSpeed(status, 5);
  }
  EXPECT_FALSE(status.dislodged.value());
}

TEST_F(CrashDetection, NothingIsCheckedWhileTheRiderIsDown) {
  cruise(20);
  scene.frameAtSpeed(status, 0);
  ASSERT_TRUE(status.dislodged.value());
  const float seen = status.lastSpeed;
  scene.frameAtSpeed(status, 30);
  EXPECT_FLOAT_EQ(status.lastSpeed, seen);
}

TEST(CrashAngles, TurnAngleIgnoresRoundingAndMeasuresRealTurns) {
  EXPECT_EQ(turnAngle(Quat::identity(), Quat::identity()), 0);
  EXPECT_EQ(turnAngle(Quat::identity(), Quat::fromEuler(0, 0.05f, 0)), 0) << "below the 0.999999 cut";
  EXPECT_NEAR(turnAngle(Quat::identity(), Quat::fromEuler(0, 90, 0)), 90, 1e-3f);
  // q and -q are the same rotation.
  Quat q = Quat::fromEuler(0, 30, 0);
  EXPECT_NEAR(turnAngle(Quat::identity(), Quat{-q.x, -q.y, -q.z, -q.w}), 30, 1e-3f);
}

}  // namespace
}  // namespace rl::test

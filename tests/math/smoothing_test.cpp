// Critically damped smoothing of values and angles, with the velocity carried
// by the caller from one call to the next.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/scalar.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;

// Runs `steps` frames of smoothDamp and reports the path it took.
struct DampRun {
  float value;
  float velocity = 0;
  float highest, lowest;
  bool monotonic = true;

  DampRun(float start, float target, float smoothTime, int steps, float maxSpeed = INFINITY,
          float startVelocity = 0)
      : value(start), velocity(startVelocity), highest(start), lowest(start) {
    for (int i = 0; i < steps; ++i) {
      float next = smoothDamp(value, target, velocity, smoothTime, kFrame, maxSpeed);
      if ((next - value) * (target - start) < 0) monotonic = false;
      value = next;
      highest = std::max(highest, value);
      lowest = std::min(lowest, value);
    }
  }
};

TEST(MathSmoothDamp, HandCheckedFirstStep) {
  // omega = 2 / 1, x = 0.2, decay = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 0.818946;
  // temp = (0 + 2 * -10) * 0.1 = -2; velocity = (0 + 4) * decay; value = 10 - 12 * decay.
  float velocity = 0;
  float value = smoothDamp(0, 10, velocity, 1, 0.1f);
  EXPECT_NEAR(value, 0.17265f, 1e-4f);
  EXPECT_NEAR(velocity, 3.27578f, 1e-4f);
}

TEST(MathSmoothDamp, ConvergesWithoutOvershootFromEitherSide) {
  DampRun up(0, 10, 0.3f, 600);
  EXPECT_NEAR(up.value, 10, 1e-3f);
  EXPECT_LE(up.highest, 10.f);
  EXPECT_TRUE(up.monotonic);

  DampRun down(10, -5, 0.3f, 600);
  EXPECT_NEAR(down.value, -5, 1e-3f);
  EXPECT_GE(down.lowest, -5.f);
  EXPECT_TRUE(down.monotonic);
}

TEST(MathSmoothDamp, SmoothTimeIsRoughlyTheTimeToArrive) {
  // A critically damped spring covers 1 - 3/e^2 = 59% of the way in one smooth time.
  DampRun run(0, 100, 0.5f, 30);
  EXPECT_NEAR(run.value, 59.4f, 1.5f);
}

TEST(MathSmoothDamp, CarriedVelocityKeepsTheMotionGoing) {
  float carried = 0;
  float value = 0;
  for (int i = 0; i < 10; ++i) value = smoothDamp(value, 10, carried, 0.5f, kFrame);
  EXPECT_GT(carried, 0);

  float reset = 0;
  float withCarried = smoothDamp(value, 10, carried, 0.5f, kFrame);
  float fromRest = smoothDamp(value, 10, reset, 0.5f, kFrame);
  EXPECT_GT(withCarried - value, fromRest - value);
}

TEST(MathSmoothDamp, FastIncomingVelocityStopsAtTheTarget) {
  float velocity = 1000;
  float value = smoothDamp(0, 10, velocity, 0.3f, 0.1f);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(velocity, 0);
}

TEST(MathSmoothDamp, MaxSpeedCapsTheSpeed) {
  float value = 0, velocity = 0, fastest = 0;
  for (int i = 0; i < 300; ++i) {
    float next = smoothDamp(value, 1000, velocity, 0.2f, kFrame, 5);
    fastest = std::max(fastest, (next - value) / kFrame);
    value = next;
  }
  EXPECT_LE(fastest, 5.05f);
  // It does reach that speed after a short run-up from rest.
  EXPECT_GT(value, 0.9f * 5 * 300 * kFrame);
}

TEST(MathSmoothDamp, ZeroDeltaTimeChangesNothing) {
  float velocity = 2;
  EXPECT_EQ(smoothDamp(3, 10, velocity, 0.3f, 0), 3);
  EXPECT_EQ(velocity, 2);
}

TEST(MathSmoothDampAngle, TakesTheShorterWayRound) {
  struct Case {
    const char* what;
    float start, target;
    float direction;  // +1 when the angle must grow, -1 when it must shrink
  };
  const Case cases[] = {
      {"across 360 upwards", 350, 10, 1},
      {"across 0 downwards", 10, 350, -1},
      {"targets given unwrapped", 0, -90, -1},
      {"plain", 20, 80, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float value = c.start, velocity = 0;
    for (int i = 0; i < 600; ++i) {
      float next = smoothDampAngle(value, c.target, velocity, 0.3f, kFrame);
      ASSERT_GE((next - value) * c.direction, 0) << "turned the long way at step " << i;
      value = next;
    }
    EXPECT_NEAR(deltaAngle(value, c.target), 0, 1e-2f);
    // No more than the short turn: it did not go past and come back.
    float shortTurn = std::abs(deltaAngle(c.start, c.target));
    EXPECT_NEAR(std::abs(value - c.start), shortTurn, 1e-2f);
  }
}

TEST(MathSmoothDampAngle, CarriesVelocityLikeTheValueVersion) {
  float angleVelocity = 0, valueVelocity = 0;
  float angle = 350, value = 350;
  for (int i = 0; i < 20; ++i) {
    angle = smoothDampAngle(angle, 10, angleVelocity, 0.4f, kFrame);
    value = smoothDamp(value, 370, valueVelocity, 0.4f, kFrame);
  }
  EXPECT_NEAR(angle, value, 1e-3f);
  EXPECT_NEAR(angleVelocity, valueVelocity, 1e-3f);
}

}  // namespace
}  // namespace rl

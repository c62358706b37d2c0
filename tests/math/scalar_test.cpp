// Scalar helpers: clamping, blending, stepping, rounding and angle arithmetic.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/scalar.h"

namespace rl {
namespace {

// The same name takes floats and ints, so both argument types are checked. Each goes through a
// value under, inside or over the range, while clamp01 has its limits fixed at 0 and 1.
TEST(MathScalar, Clamp) {
  EXPECT_EQ(clamp(5.f, 0.f, 10.f), 5.f);
  EXPECT_EQ(clamp(-1.f, 0.f, 10.f), 0.f);
  EXPECT_EQ(clamp(11.f, 0.f, 10.f), 10.f);
  EXPECT_EQ(clamp(7, 1, 5), 5);
  EXPECT_EQ(clamp(-7, 1, 5), 1);
  EXPECT_EQ(clamp01(1.5f), 1.f);
  EXPECT_EQ(clamp01(-0.5f), 0.f);
}

TEST(MathScalar, LerpClampsTButUnclampedDoesNot) {
  struct Case {
    float a, b, t, clamped, unclamped;
  };
  // With t = 1.5 from 0 to 10, the clamped form stops at 10 and the unclamped one runs on to 0 +
  // 10 * 1.5 = 15. The falling pair 10 to 0 at 0.3 gives 7 from both, since t is already within
  // 0..1.
  const Case cases[] = {
      {0, 10, 0.25f, 2.5f, 2.5f}, {0, 10, 1.5f, 10, 15}, {0, 10, -0.5f, 0, -5},
      {10, 0, 0.3f, 7, 7},        {-4, 4, 0.5f, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.t), c.clamped) << c.a << " " << c.b << " " << c.t;
    EXPECT_FLOAT_EQ(lerpUnclamped(c.a, c.b, c.t), c.unclamped) << c.a << " " << c.b << " " << c.t;
  }
}

// A reversed range works too: (12 - 20) / (10 - 20) = 0.8. Results are held to 0..1, so 30 in
// 10..20 gives 1 and not 2, and an empty range gives 0 where the plain division would be 0 / 0.
TEST(MathScalar, InverseLerp) {
  EXPECT_FLOAT_EQ(inverseLerp(10, 20, 15), 0.5f);
  EXPECT_FLOAT_EQ(inverseLerp(20, 10, 12), 0.8f);
  EXPECT_FLOAT_EQ(inverseLerp(10, 20, 30), 1.f);
  EXPECT_FLOAT_EQ(inverseLerp(10, 20, 0), 0.f);
  EXPECT_FLOAT_EQ(inverseLerp(5, 5, 5), 0.f);  // empty range
}

TEST(MathScalar, MoveTowardsStepsWithoutPassingTheTarget) {
  struct Case {
    float current, target, maxDelta, expected;
  };
  const Case cases[] = {
      {0, 10, 3, 3},    // step up
      {9, 10, 3, 10},   // last step lands on the target
      {10, 0, 3, 7},    // step down
      {-1, -10, 4, -5}, {5, 5, 1, 5}, {0, 10, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(moveTowards(c.current, c.target, c.maxDelta), c.expected)
        << c.current << " -> " << c.target << " by " << c.maxDelta;
}

TEST(MathScalar, RoundHalfToEven) {
  struct Case {
    float v, rounded;
  };
  // Ties go to the even neighbour on both sides of zero, so 2.5 gives 2 but 3.5 gives 4. A float
  // can still hold 1000000.5 exactly, which makes the last row a true tie.
  const Case cases[] = {
      {2.5f, 2},   {3.5f, 4},   {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2},
      {2.4f, 2},   {2.6f, 3},   {-2.6f, -3}, {-0.4f, 0},  {7, 7},    {1000000.5f, 1000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundHalfEven(c.v), c.rounded) << c.v;
    EXPECT_EQ(roundToInt(c.v), static_cast<int>(c.rounded)) << c.v;
  }
}

TEST(MathScalar, DeltaAngleIsTheShortestSignedTurn) {
  struct Case {
    float current, target, delta;
  };
  // Inputs may be several turns apart: -725 to 725 is 1450 degrees, four full turns plus 10, so
  // the answer is 10. From 0 to 190 the shorter way is backwards, -170.
  const Case cases[] = {
      {10, 30, 20},   {30, 10, -20},  {350, 10, 20},   {10, 350, -20}, {0, 180, 180},
      {0, -180, 180},  // the half turn is always +180: the range is (-180, 180]
      {0, 540, 180},  {720, 10, 10},  {0, 190, -170},  {-10, 10, 20},  {-725, 725, 10},
      {0, 0, 0},      {90, 90, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(deltaAngle(c.current, c.target), c.delta, 1e-3f)
        << c.current << " -> " << c.target;
}

TEST(MathScalar, WrapAngles) {
  struct Case {
    float deg, wrapped360, wrapped180;
  };
  const Case cases[] = {
      {-30, 330, -30}, {360, 0, 0}, {725, 5, 5}, {270, 270, -90}, {180, 180, 180},
      {-180, 180, 180}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(wrapAngle360(c.deg), c.wrapped360, 1e-3f) << c.deg;
    EXPECT_NEAR(wrapAngle180(c.deg), c.wrapped180, 1e-3f) << c.deg;
  }
  // A tiny negative angle must not come back as 360.
  float tiny = wrapAngle360(-1e-6f);
  // Adding 360 to -1e-6 in float rounds to exactly 360, because neighbouring floats there are
  // about 3e-5 apart. The result must still stay below 360.
  EXPECT_GE(tiny, 0.f);
  EXPECT_LT(tiny, 360.f);
}

// The result is 1 or -1 even at zero, so multiplying by it keeps a magnitude.
TEST(MathScalar, SignOfZeroIsPositive) {
  EXPECT_EQ(sign(0.f), 1.f);
  EXPECT_EQ(sign(-0.1f), -1.f);
  EXPECT_EQ(sign(3.f), 1.f);
}

}  // namespace
}  // namespace rl

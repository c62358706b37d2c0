// Vector basics in the left-handed frame: +X right, +Y up, +Z forward.
#include <gtest/gtest.h>

#include "engine/math/vector.h"
#include "tests/math/math_expect.h"

namespace rl {
namespace {

// The three products go round the cycle right, up, forward. Swapping the operands of one of them
// would flip its sign.
TEST(MathVector, CrossFollowsTheFrame) {
  EXPECT_EQ(cross(Vec3::right(), Vec3::up()), Vec3::forward());
  EXPECT_EQ(cross(Vec3::up(), Vec3::forward()), Vec3::right());
  EXPECT_EQ(cross(Vec3::forward(), Vec3::right()), Vec3::up());
}

// A vector too short to give a dependable direction, such as one of length 1e-7, normalizes to
// zero instead of to a unit vector.
TEST(MathVector, NormalizedAndLength) {
  EXPECT_FLOAT_EQ(Vec3(3, 4, 0).length(), 5);
  EXPECT_TRUE(vecNear(Vec3(0, 0, 7).normalized(), Vec3::forward()));
  EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
  EXPECT_EQ(Vec3(1e-7f, 0, 0).normalized(), Vec3::zero());
}

// The normal need not have unit length: the dot product with {0, 5, 0} is 10, divided by 25 and
// times 5 that removes 2 from y. A zero normal leaves the vector as it was.
TEST(MathVector, ProjectOnPlaneRemovesTheNormalPart) {
  EXPECT_TRUE(vecNear(projectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
  EXPECT_TRUE(vecNear(projectOnPlane({1, 2, 3}, Vec3::zero()), {1, 2, 3}));
}

TEST(MathVector, LerpClampsTButUnclampedDoesNot) {
  Vec3 a{0, 0, 0}, b{10, -10, 2};
  EXPECT_TRUE(vecNear(lerp(a, b, 0.5f), {5, -5, 1}));
  EXPECT_TRUE(vecNear(lerp(a, b, 2), b));
  EXPECT_TRUE(vecNear(lerp(a, b, -1), a));
  EXPECT_TRUE(vecNear(lerpUnclamped(a, b, 2), {20, -20, 4}));
}

// The difference is {0, 3, 4}, hence the length 5.
TEST(MathVector, DistanceAndScale) {
  EXPECT_FLOAT_EQ(distance({1, 1, 1}, {1, 4, 5}), 5);
  EXPECT_EQ(scale({1, 2, 3}, {2, 0, -1}), Vec3(2, 0, -3));
}

}  // namespace
}  // namespace rl

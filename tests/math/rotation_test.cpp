// Rotations in the engine's frame: +X right, +Y up, +Z forward (left-handed);
// Euler triples compose roll (Z), then pitch (X), then yaw (Y); read back in [0, 360).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/quaternion.h"
#include "tests/math/math_expect.h"

namespace rl {
namespace {

const Vec3 kRight = Vec3::right(), kUp = Vec3::up(), kForward = Vec3::forward();

// ---- Euler angles to rotation ---------------------------------------------------------------

struct EulerTurnCase {
  const char* what;
  Vec3 euler;
  Vec3 input;
  Vec3 expected;
};

// Each row is worked out by hand with column vectors: M = Ry(yaw) * Rx(pitch) * Rz(roll).
const EulerTurnCase kEulerTurns[] = {
    {"yaw 90 turns forward to the right", {0, 90, 0}, kForward, kRight},
    {"yaw 90 turns right to back", {0, 90, 0}, kRight, -kForward},
    {"yaw -90 turns forward to the left", {0, -90, 0}, kForward, -kRight},
    {"pitch 90 tips forward down", {90, 0, 0}, kForward, -kUp},
    {"pitch 90 tips up forward", {90, 0, 0}, kUp, kForward},
    {"roll 90 turns right to up", {0, 0, 90}, kRight, kUp},
    {"roll 90 turns up to the left", {0, 0, 90}, kUp, -kRight},
    // Order rows: a wrong composition order sends these vectors elsewhere.
    {"pitch before yaw: up ends right", {90, 90, 0}, kUp, kRight},
    {"pitch before yaw: forward ends down", {90, 90, 0}, kForward, -kUp},
    {"roll before yaw: up ends forward", {0, 90, 90}, kUp, kForward},
    {"roll before pitch: right ends forward", {90, 0, 90}, kRight, kForward},
    {"yaw 180 keeps up", {0, 180, 0}, kUp, kUp},
    {"yaw 45 halfway between forward and right",
     {0, 45, 0},
     kForward,
     Vec3{1, 0, 1}.normalized()},
};

TEST(MathEuler, TurnsVectorsByTheComposedRotation) {
  for (const auto& c : kEulerTurns) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(vecNear(Quat::fromEuler(c.euler) * c.input, c.expected));
  }
}

TEST(MathEuler, ComposesYawTimesPitchTimesRoll) {
  const Vec3 angles[] = {{10, 20, 30}, {-45, 130, 75}, {80, -170, -20}};
  for (Vec3 e : angles) {
    Quat composed = Quat::angleAxis(e.y, kUp) * Quat::angleAxis(e.x, kRight) *
                    Quat::angleAxis(e.z, kForward);
    EXPECT_TRUE(sameRotation(Quat::fromEuler(e), composed)) << e;
  }
}

// ---- Rotation back to Euler angles ---------------------------------------------------------

struct EulerReadCase {
  const char* what;
  Vec3 written;
  Vec3 readBack;
};

const EulerReadCase kEulerReads[] = {
    {"plain angles come back unchanged", {10, 20, 30}, {10, 20, 30}},
    {"identity reads zero", {0, 0, 0}, {0, 0, 0}},
    {"negative pitch wraps", {-30, 0, 0}, {330, 0, 0}},
    {"negative yaw wraps", {0, -90, 0}, {0, 270, 0}},
    {"negative roll wraps", {0, 0, -45}, {0, 0, 315}},
    {"all negative", {-10, -20, -30}, {350, 340, 330}},
    {"a full turn reads zero", {0, 360, 0}, {0, 0, 0}},
    {"two turns and a half degree", {0, 720.5f, 0}, {0, 0.5f, 0}},
    {"yaw 180", {0, 180, 0}, {0, 180, 0}},
    // Pitch is read in -90..90: beyond it the same rotation comes back with
    // yaw and roll flipped by 180.
    {"pitch beyond 90 flips yaw and roll", {120, 0, 0}, {60, 180, 180}},
    {"pitch 90 with no roll", {90, 30, 0}, {90, 30, 0}},
    {"pitch -90 with no roll", {-90, 30, 0}, {270, 30, 0}},
    // At exactly +-90 roll and yaw turn about one axis; the roll is folded
    // into the yaw: looking down, yaw' = yaw - roll; looking up, yaw + roll.
    {"pitch 90 folds roll into yaw", {90, 30, 20}, {90, 10, 0}},
    {"pitch -90 folds roll into yaw", {-90, 30, 20}, {270, 50, 0}},
    // Close to the pole the three angles still come back apart.
    {"pitch 89.9 keeps roll", {89.9f, 30, 20}, {89.9f, 30, 20}},
    {"pitch -89.9 keeps roll", {-89.9f, 30, 20}, {270.1f, 30, 20}},
    {"pitch 89 keeps roll", {89, 200, 300}, {89, 200, 300}},
};

TEST(MathEuler, ReadsBackInZeroTo360) {
  for (const auto& c : kEulerReads) {
    SCOPED_TRACE(c.what);
    Vec3 e = Quat::fromEuler(c.written).eulerAngles();
    EXPECT_TRUE(anglesNear(e, c.readBack, 0.02f));
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.f);
      EXPECT_LT(a, 360.f);
    }
  }
}

TEST(MathEuler, TinyNegativeAngleStaysBelow360) {
  // -1e-5 wraps to 359.99999, which float rounds to 360 unless handled.
  Vec3 e = Quat::fromEuler(-1e-5f, -1e-5f, -1e-5f).eulerAngles();
  for (float a : {e.x, e.y, e.z}) {
    EXPECT_GE(a, 0.f);
    EXPECT_LT(a, 360.f);
  }
}

TEST(MathEuler, ReadBackRebuildsTheSameRotation) {
  // Near and at the poles the angles may differ from those written, but they
  // must describe the same rotation.
  const Vec3 written[] = {{89.99f, 10, 70}, {90, 10, 70},    {-89.99f, 250, 40}, {-90, 250, 40},
                          {270, 15, 15},    {45, 300, 200},  {0, 0, 180},        {179, 1, 359}};
  for (Vec3 w : written) {
    Quat q = Quat::fromEuler(w);
    EXPECT_TRUE(sameRotation(Quat::fromEuler(q.eulerAngles()), q, 0.05f)) << w;
  }
}

// ---- Angle and axis -------------------------------------------------------------------------

TEST(MathAngleAxis, MatchesEulerAboutEachAxis) {
  EXPECT_TRUE(sameRotation(Quat::angleAxis(90, kUp), Quat::fromEuler(0, 90, 0)));
  EXPECT_TRUE(sameRotation(Quat::angleAxis(-30, kRight), Quat::fromEuler(-30, 0, 0)));
  EXPECT_TRUE(sameRotation(Quat::angleAxis(45, kForward), Quat::fromEuler(0, 0, 45)));
}

TEST(MathAngleAxis, AxisNeedNotBeUnitLength) {
  EXPECT_TRUE(sameRotation(Quat::angleAxis(60, {0, 5, 0}), Quat::angleAxis(60, kUp)));
}

TEST(MathAngleAxis, ZeroAxisGivesIdentity) {
  EXPECT_TRUE(sameRotation(Quat::angleAxis(60, Vec3::zero()), Quat::identity()));
}

TEST(MathAngleAxis, ReadsBackAngleUpTo180AndItsAxis) {
  struct Case {
    float degrees;
    Vec3 axis;
    float expectedDegrees;
    Vec3 expectedAxis;
  };
  const Case cases[] = {
      {90, kUp, 90, kUp},
      {270, kUp, 90, -kUp},  // the short way round is about the opposite axis
      {-45, kRight, 45, -kRight},
      {179, kForward, 179, kForward},
      {30, {1, 1, 0}, 30, Vec3{1, 1, 0}.normalized()},
  };
  for (const auto& c : cases) {
    float degrees;
    Vec3 axis;
    Quat::angleAxis(c.degrees, c.axis).toAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, c.expectedDegrees, 1e-3f) << c.degrees << " about " << c.axis;
    EXPECT_TRUE(vecNear(axis, c.expectedAxis)) << c.degrees << " about " << c.axis;
  }
}

// ---- Look rotation --------------------------------------------------------------------------

TEST(MathLookRotation, TableOfDirections) {
  struct Case {
    const char* what;
    Vec3 forward, up;
    Vec3 euler;
  };
  const Case cases[] = {
      {"forward is identity", kForward, kUp, {0, 0, 0}},
      {"right is yaw 90", kRight, kUp, {0, 90, 0}},
      {"back is yaw 180", -kForward, kUp, {0, 180, 0}},
      {"left is yaw 270", -kRight, kUp, {0, 270, 0}},
      {"45 degrees down is pitch 45", {0, -1, 1}, kUp, {45, 0, 0}},
      {"up tilted to the right is roll 270", kForward, kRight, {0, 0, 270}},
      {"forward-right with a scaled vector", {3, 0, 3}, {0, 2, 0}, {0, 45, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(sameRotation(Quat::lookRotation(c.forward, c.up), Quat::fromEuler(c.euler)));
  }
}

TEST(MathLookRotation, UpThatIsNotPerpendicularIsMadeSo) {
  Vec3 forward = Vec3{1, 1, 0}.normalized();
  Quat q = Quat::lookRotation(forward, kUp);
  EXPECT_TRUE(vecNear(q * kForward, forward));
  Vec3 up = q * kUp;
  EXPECT_NEAR(dot(up, forward), 0, 1e-5f);
  EXPECT_GT(dot(up, kUp), 0);  // up stays on the side of the requested up
  EXPECT_NEAR(up.z, 0, 1e-5f);  // in the plane of forward and the requested up
}

TEST(MathLookRotation, ForwardAlongUpStillLooksThere) {
  for (Vec3 f : {kUp, -kUp}) {
    Quat q = Quat::lookRotation(f, kUp);
    EXPECT_TRUE(vecNear(q * kForward, f)) << f;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5f);
  }
}

TEST(MathLookRotation, ZeroForwardIsIdentity) {
  EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3::zero()), Quat::identity()));
}

// ---- Angles between rotations and between vectors -------------------------------------------

TEST(MathAngleBetween, Rotations) {
  struct Case {
    Quat a, b;
    float degrees;
  };
  const Case cases[] = {
      {Quat::identity(), Quat::fromEuler(0, 90, 0), 90},
      {Quat::fromEuler(0, 10, 0), Quat::fromEuler(0, 350, 0), 20},  // across 0
      {Quat::identity(), Quat::fromEuler(0, 270, 0), 90},           // short way round
      {Quat::identity(), Quat::fromEuler(180, 0, 0), 180},
      {Quat::fromEuler(30, 40, 50), Quat::fromEuler(30, 40, 50), 0},
      {Quat::identity(), Quat::angleAxis(0.1f, kUp), 0.1f},  // tiny angles are not read as 0
      {Quat::identity(), Quat::angleAxis(0.01f, kRight), 0.01f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(angleBetween(c.a, c.b), c.degrees, 2e-3f) << c.a << " " << c.b;
    EXPECT_NEAR(angleBetween(c.b, c.a), c.degrees, 2e-3f) << c.a << " " << c.b;
  }
}

TEST(MathAngleBetween, NegatedQuaternionIsTheSameRotation) {
  Quat q = Quat::fromEuler(20, 70, 10);
  EXPECT_NEAR(angleBetween(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0, 1e-3f);
}

TEST(MathAngleBetween, Vectors) {
  struct Case {
    Vec3 a, b;
    float degrees;
  };
  const Case cases[] = {
      {kRight, kUp, 90},         {kRight, -kRight, 180},   {kRight, {1, 1, 0}, 45},
      {{2, 0, 0}, {5, 0, 0}, 0}, {kRight, Vec3::zero(), 0}, {{1, 0, 1}, {-1, 0, 1}, 90},
  };
  for (const auto& c : cases) EXPECT_NEAR(angleBetween(c.a, c.b), c.degrees, 1e-3f) << c.a << c.b;
}

TEST(MathAngleBetween, SignedAngleIsPositiveTheWayYawTurns) {
  EXPECT_NEAR(signedAngle(kForward, kRight, kUp), 90, 1e-3f);
  EXPECT_NEAR(signedAngle(kForward, -kRight, kUp), -90, 1e-3f);
  // Whatever the sign convention, it must agree with the rotation it measures.
  Vec3 turned = Quat::angleAxis(35, kUp) * kForward;
  EXPECT_NEAR(signedAngle(kForward, turned, kUp), 35, 1e-3f);
}

// ---- Blends ---------------------------------------------------------------------------------

TEST(MathBlend, SlerpTurnsAtAConstantRate) {
  Quat a = Quat::identity(), b = Quat::fromEuler(0, 150, 0);
  for (float t : {0.f, 0.2f, 0.5f, 0.8f, 1.f})
    EXPECT_TRUE(sameRotation(slerp(a, b, t), Quat::fromEuler(0, 150 * t, 0))) << t;
}

TEST(MathBlend, LerpIsNormalisedButNotConstantRate) {
  Quat a = Quat::identity(), b = Quat::fromEuler(0, 150, 0);
  // Hand-computed: the blend of (0,0,0,1) and (0,sin 75,0,cos 75) at 0.2,
  // normalised, is a yaw of 2*atan(0.1932/0.8518) = 25.56 degrees.
  Quat q = lerp(a, b, 0.2f);
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5f);
  EXPECT_NEAR(angleBetween(a, q), 25.56f, 0.02f);
  // Halfway is symmetric, so there both blends agree.
  EXPECT_TRUE(sameRotation(lerp(a, b, 0.5f), Quat::fromEuler(0, 75, 0)));
}

TEST(MathBlend, BothTakeTheShorterArc) {
  Quat a = Quat::fromEuler(0, 10, 0), b = Quat::fromEuler(0, 350, 0);
  Quat negatedB{-b.x, -b.y, -b.z, -b.w};
  for (Quat target : {b, negatedB}) {
    EXPECT_TRUE(sameRotation(slerp(a, target, 0.5f), Quat::identity()));
    EXPECT_TRUE(sameRotation(lerp(a, target, 0.5f), Quat::identity()));
  }
}

TEST(MathBlend, ClampT) {
  Quat a = Quat::fromEuler(0, 20, 0), b = Quat::fromEuler(0, 80, 0);
  EXPECT_TRUE(sameRotation(slerp(a, b, 2), b));
  EXPECT_TRUE(sameRotation(slerp(a, b, -1), a));
  EXPECT_TRUE(sameRotation(lerp(a, b, 2), b));
  EXPECT_TRUE(sameRotation(lerp(a, b, -1), a));
}

TEST(MathBlend, RotateTowardsStepsAtMostTheGivenAngle) {
  Quat a = Quat::identity(), b = Quat::fromEuler(0, 90, 0);
  EXPECT_TRUE(sameRotation(rotateTowards(a, b, 30), Quat::fromEuler(0, 30, 0)));
  EXPECT_TRUE(sameRotation(rotateTowards(a, b, 120), b));  // never past the target
  EXPECT_TRUE(sameRotation(rotateTowards(a, b, 0), a));
}

// ---- Inverse and from-to --------------------------------------------------------------------

TEST(MathInverse, UndoesTheRotation) {
  const Vec3 angles[] = {{10, 20, 30}, {-80, 200, 5}, {0, 90, 0}};
  for (Vec3 e : angles) {
    Quat q = Quat::fromEuler(e);
    EXPECT_TRUE(sameRotation(q * q.inverse(), Quat::identity())) << e;
    EXPECT_TRUE(sameRotation(q.inverse() * q, Quat::identity())) << e;
    Vec3 v{0.3f, -2, 5};
    EXPECT_TRUE(vecNear(q.inverse() * (q * v), v)) << e;
  }
  EXPECT_TRUE(vecNear(Quat::fromEuler(0, 90, 0).inverse() * kRight, kForward));
}

TEST(MathFromTo, TurnsOneDirectionOntoTheOther) {
  struct Case {
    const char* what;
    Vec3 from, to;
    float degrees;
  };
  const Case cases[] = {
      {"forward to right", kForward, kRight, 90},
      {"lengths do not matter", {0, 0, 4}, {0, 3, 0}, 90},
      {"same direction is no turn", {1, 2, 3}, {2, 4, 6}, 0},
      {"opposite forward", kForward, -kForward, 180},
      {"opposite right (other fallback axis)", kRight, -kRight, 180},
      {"opposite oblique", {1, 1, 1}, {-1, -1, -1}, 180},
      {"oblique", kForward, {1, 1, 0}, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Quat q = Quat::fromTo(c.from, c.to);
    EXPECT_TRUE(vecNear(q * c.from.normalized(), c.to.normalized()));
    EXPECT_NEAR(angleBetween(Quat::identity(), q), c.degrees, 1e-2f);  // the shortest turn
  }
}

}  // namespace
}  // namespace rl

// Keyed curves: Hermite between keys with the keys' tangents, held flat
// outside the keys.
#include <gtest/gtest.h>

#include "engine/math/curve.h"

namespace rl {
namespace {

struct CurveCase {
  const char* what;
  float t;
  float expected;
};

void expectCurve(const Curve& curve, std::initializer_list<CurveCase> cases) {
  for (const auto& c : cases) EXPECT_NEAR(curve.evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(MathCurve, FlatTangentsGiveAnEaseInOut) {
  // h01(s) = 3s^2 - 2s^3.
  Curve curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
  expectCurve(curve, {{"start", 0, 0},
                      {"quarter", 0.25f, 0.15625f},
                      {"half", 0.5f, 0.5f},
                      {"three quarters", 0.75f, 0.84375f},
                      {"end", 1, 1}});
}

TEST(MathCurve, TangentsAreSlopesPerUnitOfTime) {
  // Keys two units apart: the out tangent 2 contributes h10(0.5) * dt * 2 =
  // 0.125 * 2 * 2 = 0.5 at the middle (0.25 if the span were ignored).
  Curve curve({{0, 0, 0, 2}, {2, 0, 0, 0}});
  expectCurve(curve, {{"middle", 1, 0.5f}});
}

TEST(MathCurve, UsesOutTangentLeavingAndInTangentArriving) {
  // The decoy tangents (in of the first key, out of the last) must not count.
  // h11(0.5) = -0.125: arriving with slope 3 lowers the middle by 0.375.
  Curve curve({{0, 0, 99, 0}, {1, 1, 3, -99}});
  expectCurve(curve, {{"middle", 0.5f, 0.125f}});
}

TEST(MathCurve, MatchingTangentsReproduceALine) {
  Curve curve({{0, 0, 1, 1}, {1, 1, 1, 1}});
  expectCurve(curve, {{"quarter", 0.25f, 0.25f}, {"0.7", 0.7f, 0.7f}});
}

TEST(MathCurve, HoldsEndValuesOutsideTheKeys) {
  Curve curve({{1, 5, 0, 10}, {3, 7, 10, 0}});
  expectCurve(curve, {{"before", -100, 5}, {"at first", 1, 5}, {"at last", 3, 7},
                      {"after", 50, 7}});
}

TEST(MathCurve, PicksTheSegmentAndSortsKeys) {
  // Given out of order; value at a key is the key's value.
  Curve curve({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
  expectCurve(curve, {{"first segment middle", 0.5f, 5},
                      {"middle key", 1, 10},
                      {"second segment middle", 1.5f, 15},
                      {"second segment quarter", 1.25f, 11.5625f}});
}

TEST(MathCurve, LinearHelper) {
  Curve curve = Curve::linear(0, 10, 100, 20);
  expectCurve(curve, {{"middle", 50, 15},
                      {"a tenth", 10, 11},
                      {"before", -5, 10},
                      {"after", 150, 20}});
  Curve falling = Curve::linear(1, 1, 3, -1);
  expectCurve(falling, {{"falling middle", 2, 0}, {"falling quarter", 1.5f, 0.5f}});
}

TEST(MathCurve, EmptyAndSingleKeyCurves) {
  expectCurve(Curve(), {{"empty", 3, 0}});
  expectCurve(Curve::constant(4), {{"before", -1, 4}, {"at", 0, 4}, {"after", 9, 4}});
}

}  // namespace
}  // namespace rl

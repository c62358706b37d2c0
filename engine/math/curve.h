#pragma once
// Keyed curves: authored functions of one variable (steer angle by speed, lean
// by input, push by gear ratio). Keys carry a value and in/out tangents; the
// curve is Hermite between keys and holds the end values outside them.
#include <vector>

namespace rl {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;   ///< slope arriving at this key
  float outTangent = 0;  ///< slope leaving this key
};

class Curve {
 public:
  Curve() = default;
  /// Keys in any order; they are sorted by time.
  explicit Curve(std::vector<CurveKey> keys);
  /// Straight line through (t0, v0) and (t1, v1), flat outside.
  static Curve linear(float t0, float v0, float t1, float v1);
  static Curve constant(float v) { return Curve({{0, v, 0, 0}}); }

  /// The curve's value at t; 0 for a curve without keys.
  float evaluate(float t) const;
  const std::vector<CurveKey>& keys() const { return keys_; }

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace rl

#pragma once
// Random draws of one game instance, reproducible from its seed.
//
// Integer draws exclude the upper bound; float draws include both bounds.
#include <cstdint>
#include <random>

namespace rl {

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}

  void reseed(uint64_t seed) { engine_.seed(seed); }
  /// Uniform in [from, toExclusive); `from` when the range is empty.
  int range(int from, int toExclusive);
  /// Uniform in [from, toInclusive] (either order of the bounds).
  float range(float from, float toInclusive);
  /// Uniform in [0, 1], both included.
  float value();

 private:
  std::mt19937_64 engine_;
};

}  // namespace rl

#include "engine/core/random.h"

namespace rl {

int Random::range(int from, int toExclusive) {
  if (toExclusive <= from) return from;
  // Rejection keeps every value equally likely (no modulo bias).
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(toExclusive) - from);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t draw;
  do draw = engine_(); while (draw >= limit);
  return static_cast<int>(from + static_cast<int64_t>(draw % span));
}

float Random::range(float from, float toInclusive) {
  return from + (toInclusive - from) * value();
}

float Random::value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1.
  constexpr uint32_t kMax = (1u << 24) - 1;
  return static_cast<float>(engine_() >> 40) / static_cast<float>(kMax);
}

}  // namespace rl

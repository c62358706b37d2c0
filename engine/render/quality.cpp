#include "engine/render/quality.h"

#include <array>

#include "engine/math/scalar.h"

namespace rl {

namespace {
constexpr std::array<QualityLevel, QualitySettings::kLevelCount> kLevels = {{
    {"High", 2048, 90, 4},
    {"Medium", 1024, 60, 2},
    {"Low", 512, 40, 0},
}};
}  // namespace

void QualitySettings::setLevel(int level) { level_ = clamp(level, 0, kLevelCount - 1); }

const QualityLevel& QualitySettings::describe(int level) {
  return kLevels[clamp(level, 0, kLevelCount - 1)];
}

}  // namespace rl

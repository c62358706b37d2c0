#include "engine/render/quality.h"

#include <array>

#include "engine/math/scalar.h"

namespace rl {

namespace {
constexpr std::array<QualityLevel, QualitySettings::kLevelCount> kLevels = {{
    // The map covers a sphere round the shadowed part of the view, about 2.5
    // times the shadow distance across: at 90 m on 2048 texels a texel was 11 cm
    // and the bike's shadow a blotch; at 50 m it is 6 cm.
    {"High", 2048, 50, 4},
    {"Medium", 1024, 35, 2},
    {"Low", 512, 25, 0},
}};
}  // namespace

void QualitySettings::setLevel(int level) { level_ = clamp(level, 0, kLevelCount - 1); }

const QualityLevel& QualitySettings::describe(int level) {
  return kLevels[clamp(level, 0, kLevelCount - 1)];
}

}  // namespace rl

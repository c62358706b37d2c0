#pragma once
// The fill bands of a lobby row: each band shows its picture for fill ratios
// (players / maximum) from `min` to `max`, both ends included.
#include <vector>

#include "engine/ui/sprite.h"

namespace rl {

struct PlayersIndicator {
  float min = 0;
  float max = 0;
  SpritePtr img;
};

/// The band whose picture a row of fill ratio `ratio` shows: the last band
/// that matches, nullptr when none does (then the picture stays as it was).
inline const PlayersIndicator* bandFor(const std::vector<PlayersIndicator>& bands, float ratio) {
  const PlayersIndicator* chosen = nullptr;
  for (const PlayersIndicator& band : bands)
    if (band.min <= ratio && ratio <= band.max) chosen = &band;
  return chosen;
}

}  // namespace rl

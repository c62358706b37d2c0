#pragma once
// What every placement does first on its first frame: turn on the kit's
// main-thread switch, then initialise the kit.
#include "engine/ads/ads_kit.h"
#include "engine/core/game.h"

namespace rl {

inline ads::AdsKit& startAdsKit(Game& game) {
  ads::AdsKit& kit = ads::adsKitOf(game);
  kit.setEventsOnMainThread(true);
  kit.initialize([&game] { game.log().info("ADS INITIALIZED!!!!!"); });
  return kit;
}

}  // namespace rl

#pragma once
// Where the ads kit puts its ads: the drawing side of the kit. The kit decides
// what is shown and raises every event; a surface only puts the ad on the
// screen and reports the player's two actions on it (following its link,
// closing it) through the callbacks it was given. Callbacks run on the main
// thread; a surface never calls them after the ad was taken down.
//
// Banners: any number, each by the id the kit gave it. Full-screen ads: at
// most one at a time, over everything, until the player closes it.
#include <cstdint>
#include <functional>

#include "engine/ads/ad_position.h"
#include "engine/ads/house_ad.h"

namespace rl::ads {

using SurfaceId = uint64_t;

class AdSurface {
 public:
  virtual ~AdSurface() = default;

  virtual void showBanner(SurfaceId id, const HouseAd& ad, AdPosition position, AdSize size,
                          std::function<void()> clicked) = 0;
  /// Takes the banner down; an unknown id is ignored.
  virtual void removeBanner(SurfaceId id) = 0;

  /// Covers the screen with `ad`, with its link and a close button; `closed`
  /// runs once, when the player closes it, after the surface took it down.
  virtual void showFullScreen(const HouseAd& ad, std::function<void()> clicked, std::function<void()> closed) = 0;
};

}  // namespace rl::ads

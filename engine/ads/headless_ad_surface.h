#pragma once
// A surface that draws nothing: it keeps what would be on the screen, and lets
// a test (or a headless run) act as the player would: follow a link, close a
// full-screen ad. The kit raises every event as it would with a window.
#include <functional>
#include <map>
#include <optional>

#include "engine/ads/ad_surface.h"

namespace rl::ads {

class HeadlessAdSurface : public AdSurface {
 public:
  struct ShownBanner {
    HouseAd ad;
    AdPosition position;
    AdSize size;
    std::function<void()> clicked;
  };

  void showBanner(SurfaceId id, const HouseAd& ad, AdPosition position, AdSize size,
                  std::function<void()> clicked) override;
  void removeBanner(SurfaceId id) override;
  void showFullScreen(const HouseAd& ad, std::function<void()> clicked, std::function<void()> closed) override;

  const std::map<SurfaceId, ShownBanner>& banners() const { return banners_; }
  /// The full-screen ad up now, if any.
  const HouseAd* fullScreen() const { return fullScreen_ ? &fullScreen_->ad : nullptr; }

  /// The player follows the full-screen ad's link; false when none is up.
  bool pressLink();
  /// The player closes the full-screen ad; false when none is up.
  bool pressClose();
  /// The player clicks a banner; false when it is not up.
  bool pressBanner(SurfaceId id);

 private:
  struct ShownFullScreen {
    HouseAd ad;
    std::function<void()> clicked, closed;
  };
  std::map<SurfaceId, ShownBanner> banners_;
  std::optional<ShownFullScreen> fullScreen_;
};

}  // namespace rl::ads

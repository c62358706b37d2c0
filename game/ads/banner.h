#pragma once
// Banner: the banner placement, a strip at `bannerPosition` that shows a
// house ad. It asks for one on its first frame and again on every change of
// the application's focus, each time with a new banner view in place of the
// old, so coming back to the game brings a freshly requested banner. A failed
// load leaves no banner until the next focus change. The view is destroyed
// with the placement, so a banner never stays on the screen of another scene.
#include <memory>
#include <string>

#include "engine/ads/ad_position.h"
#include "engine/ads/banner_view.h"
#include "engine/core/behaviour.h"
#include "game/ads/ad_units.h"

namespace rl {

class Banner : public Behaviour {
 public:
  // ---- authored -------------------------------------------------------------------------------------
  std::string bannerId = kBannerAdUnitId;
  ads::AdPosition bannerPosition = ads::AdPosition::Bottom;

  void start() override;
  void onApplicationFocus(bool focused) override;
  void onDestroy() override;

  void LoadBannerAd();
  /// The banner view in use, or null.
  const ads::BannerView* view() const { return bannerView.get(); }

 private:
  void CreateBannerView();

  std::shared_ptr<ads::BannerView> bannerView;
};

}  // namespace rl

/*
 * Every load goes through one path, whether from start or a focus change: destroy any old view,
 * create another, then request an ad on it.
 */
#include "game/ads/banner.h"

#include "engine/core/game.h"
#include "game/ads/placement_start.h"

namespace rl {

void Banner::start() {
  startAdsKit(game());
  LoadBannerAd();
}

void Banner::onApplicationFocus(bool) { LoadBannerAd(); }

void Banner::onDestroy() {
  if (bannerView) bannerView->destroy();
  bannerView.reset();
}

void Banner::LoadBannerAd() {
  CreateBannerView();
  game().log().info("Loading Banner Ad");
  bannerView->loadAd(ads::AdRequest{});
}

void Banner::CreateBannerView() {
  if (bannerView) {
    game().log().info("Destroying banner ad");
    bannerView->destroy();
    bannerView.reset();
  }
  // The id and position are read here, so changing either takes effect at the next load.
  bannerView = std::make_shared<ads::BannerView>(ads::adsKitOf(game()), bannerId, ads::AdSize::banner(), bannerPosition);
}

}  // namespace rl

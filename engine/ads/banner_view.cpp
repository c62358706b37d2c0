/*
 * Loads house ads into one banner slot on the kit's surface and forwards clicks. The view holds
 * the kit weakly, and its callbacks hold the view weakly, so a pending load or a banner on the
 * screen keeps neither alive.
 */
#include "engine/ads/banner_view.h"

#include <utility>

namespace rl::ads {

BannerView::BannerView(AdsKit& kit, std::string unitId, AdSize size, AdPosition position)
    : kit_(kit.weak_from_this()),
      unitId_(std::move(unitId)),
      size_(size),
      position_(position),
      surfaceId_(kit.nextSurfaceId()) {}

BannerView::~BannerView() { destroy(); }

void BannerView::loadAd(const AdRequest&) {
  std::shared_ptr<AdsKit> kit = kit_.lock();
  if (!kit || destroyed_) return;
  std::weak_ptr<BannerView> self = weak_from_this();
  kit->requestAd([self](std::optional<HouseAd> ad, std::optional<AdError> error) {
    if (std::shared_ptr<BannerView> view = self.lock()) view->answered(ad, error);
  });
}

void BannerView::answered(const std::optional<HouseAd>& ad, const std::optional<AdError>& error) {
  std::shared_ptr<AdsKit> kit = kit_.lock();
  // Checked again because the view may have been destroyed while the request was waiting.
  if (!kit || destroyed_) return;
  // A failed load leaves an ad from an earlier load on the screen, and shown_ as it was.
  if (!ad) {
    if (onBannerAdLoadFailed) onBannerAdLoadFailed(error.value_or(AdError{AdErrorCode::NoFill, "No ad to show"}));
    return;
  }
  std::weak_ptr<BannerView> self = weak_from_this();
  std::weak_ptr<AdsKit> weakKit = kit_;
  auto clicked = [self, weakKit, link = ad->link] {
    std::shared_ptr<BannerView> view = self.lock();
    std::shared_ptr<AdsKit> k = weakKit.lock();
    if (!view || !k) return;
    k->deliver([self] {
      if (std::shared_ptr<BannerView> v = self.lock(); v && v->onAdClicked) v->onAdClicked();
    });
    k->openLink(link);
  };
  // Each load passes the same surface id, which is how a new ad takes the place of the old one.
  kit->surface().showBanner(surfaceId_, *ad, position_, size_, std::move(clicked));
  shown_ = true;
  if (onBannerAdLoaded) onBannerAdLoaded();
}

void BannerView::destroy() {
  if (destroyed_) return;
  // Destruction is final: later loads are ignored and answers still on their way are dropped.
  destroyed_ = true;
  if (std::shared_ptr<AdsKit> kit = kit_.lock(); kit && shown_) kit->surface().removeBanner(surfaceId_);
  shown_ = false;
}

}  // namespace rl::ads

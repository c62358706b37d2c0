/*
 * Takes a loaded full-screen ad through its single showing, from ready to showing to done, or to
 * destroyed if it is given up first. present() claims the kit's one full-screen place, hands the
 * surface the click and close callbacks, and reports each step through the kit's deliver(); the
 * close callback gives the place back.
 */
#include "engine/ads/full_screen_ad.h"

#include <utility>

namespace rl::ads {
namespace {

/// Calls a handler that may not be set.
template <class F, class... A>
void fire(const F& handler, A&&... args) {
  if (handler) handler(std::forward<A>(args)...);
}

}  // namespace

FullScreenAd::FullScreenAd(std::weak_ptr<AdsKit> kit, std::string unitId, std::string format, HouseAd content)
    : kit_(std::move(kit)), unitId_(std::move(unitId)), format_(std::move(format)), content_(std::move(content)) {}

bool FullScreenAd::canShowAd() const {
  std::shared_ptr<AdsKit> kit = kit_.lock();
  return state_ == State::Ready && kit && kit->settings().adsOn && !kit->fullScreenUp();
}

void FullScreenAd::destroy() {
  // Only an ad still waiting to be shown can be destroyed; one on the screen stays until the
  // player closes it.
  if (state_ == State::Ready) state_ = State::Destroyed;
}

std::string FullScreenAd::responseInfo() const {
  return "house ad \"" + content_.title + "\" (" + format_ + ", unit " + unitId_ + ")";
}

void FullScreenAd::fail(AdsKit& kit, AdError error) {
  kit.deliver([self = shared_from_this(), error = std::move(error)] { fire(self->onAdFullScreenContentFailed, error); });
}

void FullScreenAd::present(std::function<void()> watched) {
  std::shared_ptr<AdsKit> kit = kit_.lock();
  if (!kit) return;
  if (state_ != State::Ready) {
    fail(*kit, state_ == State::Destroyed ? AdError{AdErrorCode::Destroyed, "The ad was destroyed"}
                                          : AdError{AdErrorCode::AlreadyShown, "The ad was already shown"});
    return;
  }
  // A failed show uses the ad up. showFails() comes last, so a random draw is made only when
  // nothing else stops the ad.
  if (!kit->settings().adsOn || kit->fullScreenUp() || kit->showFails()) {
    state_ = State::Done;
    fail(*kit, {AdErrorCode::ShowFailed, !kit->settings().adsOn ? "Ads are switched off"
                                         : kit->fullScreenUp()  ? "Another ad is on the screen"
                                                                : "The ad could not be shown"});
    return;
  }
  state_ = State::Showing;
  kit->setFullScreenUp(true);
  // The callbacks hold the ad strongly, so it lives while the surface keeps them, even if the game
  // drops its own reference.
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  std::weak_ptr<AdsKit> weakKit = kit_;
  auto clicked = [self, weakKit] {
    std::shared_ptr<AdsKit> k = weakKit.lock();
    if (!k) return;
    k->deliver([self] { fire(self->onAdClicked); });
    k->openLink(self->content_.link);
  };
  auto closed = [self, weakKit, watched = std::move(watched)] {
    // Set before the kit is looked up, so the ad ends as done even if its kit is gone.
    self->state_ = State::Done;
    std::shared_ptr<AdsKit> k = weakKit.lock();
    if (!k) return;
    k->setFullScreenUp(false);
    // Delivered before the closed event, so a handler of that event finds the watched callback
    // already run.
    if (watched) k->deliver(watched);
    k->deliver([self] { fire(self->onAdFullScreenContentClosed); });
  };
  kit->surface().showFullScreen(content_, std::move(clicked), std::move(closed));
  // With main-thread delivery off, these three handlers run before present() returns, in this
  // order.
  kit->deliver([self] { fire(self->onAdFullScreenContentOpened); });
  kit->deliver([self] { fire(self->onAdImpressionRecorded); });
  kit->deliver([self] { fire(self->onAdPaid, AdValue{}); });
}

}  // namespace rl::ads

/*
 * Ties the kit's application-state event to an app-open ad held for all instances. awake
 * subscribes, start requests an ad when none is held, and adLoaded stores it and sets the expiry.
 * OnAppStateChanged then shows it on a return to the foreground if IsAdAvailable agrees.
 */
#include "game/ads/load_ad.h"

#include "game/ads/ads_clock.h"
#include "game/ads/placement_start.h"

namespace rl {

void LoadAd::awake() {
  Ref<LoadAd> self(this);
  ads::AdsKit& kit = ads::adsKitOf(game());
  // Held weakly so that the placement does not keep the kit alive, and onDestroy can skip
  // unsubscribing when the kit went first.
  subscribedTo_ = kit.weak_from_this();
  subscription_ = kit.appStateChanged.addListener([self](ads::AppState state) {
    if (LoadAd* placement = self.get()) placement->OnAppStateChanged(state);
  });
}

void LoadAd::onDestroy() {
  if (std::shared_ptr<ads::AdsKit> kit = subscribedTo_.lock()) kit->appStateChanged.removeListener(subscription_);
}

void LoadAd::start() {
  startAdsKit(game());
  // Tests the held ad instead of a once-per-run flag, so after a failed load the next start asks
  // again.
  if (!shared(game())._appOpenAd) LoadAppOpenAd();
}

void LoadAd::LoadAppOpenAd() {
  Shared& s = shared(game());
  if (s._appOpenAd) {
    s._appOpenAd->destroy();
    s._appOpenAd.reset();
  }
  Game& g = game();
  Ref<LoadAd> self(this);
  ads::AppOpenAd::load(ads::adsKitOf(g), _adUnitId, ads::AdRequest{},
                       [&g, self](std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::AdError> error) {
                         adLoaded(g, self, std::move(ad), error);
                       });
}

void LoadAd::adLoaded(Game& game, Ref<LoadAd> loader, std::shared_ptr<ads::AppOpenAd> ad,
                      const std::optional<ads::AdError>& error) {
  if (!ad || error) {
    game.log().error("AdLoad failed, error: " + (error ? error->text() : std::string()));
    return;
  }
  game.log().info("loaded ad, response: {}", ad->responseInfo());
  // Counted from arrival, not from the request: an ad loaded at 10:00 is no longer offered at
  // 14:00 exactly, as IsAdAvailable compares strictly. If the loader is gone, no expiry is stored.
  if (LoadAd* placement = loader.get()) placement->_expireTime = adsNow(game) + kOfferedFor;
  Shared& s = shared(game);
  s._appOpenAd = ad;
  s.eventTarget = loader;
  forwardAdEvents(*ad, [&game]() -> LoadAd* { return shared(game).eventTarget.get(); });
}

bool LoadAd::IsAdAvailable() {
  const Shared& s = shared(game());
  return s._appOpenAd && s._appOpenAd->canShowAd() && adsNow(game()) < _expireTime;
}

void LoadAd::ShowAppOpenAd() {
  Shared& s = shared(game());
  // Expiry is not checked here; a caller that cares about it must ask IsAdAvailable first, as
  // OnAppStateChanged does.
  if (s._appOpenAd && s._appOpenAd->canShowAd()) {
    s.eventTarget = Ref<LoadAd>(this);
    s._appOpenAd->show();
  } else {
    game().log().error("App open ad is not ready yet.");
  }
}

void LoadAd::OnAppStateChanged(ads::AppState state) {
  game().log().info(std::string("App State changed to : ") + ads::nameOf(state));
  if (state == ads::AppState::Foreground && IsAdAvailable()) ShowAppOpenAd();
}

}  // namespace rl

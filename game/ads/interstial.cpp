#include "game/ads/interstial.h"

#include "game/ads/placement_start.h"

namespace rl {

void Interstial::start() {
  startAdsKit(game());
  Shared& s = shared(game());
  if (!s.loaded) LoadInterstitialAd();
  s.loaded = true;
}

void Interstial::LoadInterstitialAd() {
  if (isOnEditor) return;
  Shared& s = shared(game());
  if (s._interstitialAd) {
    s._interstitialAd->destroy();
    s._interstitialAd.reset();
  }
  game().log().info("Loading the interstitial ad.");
  Game& g = game();
  Ref<Interstial> self(this);
  ads::InterstitialAd::load(ads::adsKitOf(g), _adUnitId, ads::AdRequest{},
                            [&g, self](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
                              adLoaded(g, self, std::move(ad), error);
                            });
}

void Interstial::adLoaded(Game& game, Ref<Interstial> loader, std::shared_ptr<ads::InterstitialAd> ad,
                          const std::optional<ads::AdError>& error) {
  if (!ad || error) {
    game.log().error("interstitial ad failed to load an ad with error : " + (error ? error->text() : std::string()));
    return;
  }
  game.log().info("Interstitial ad loaded with response : " + ad->responseInfo());
  Shared& s = shared(game);
  s._interstitialAd = ad;
  s.eventTarget = loader;
  auto target = [&game]() -> Interstial* { return shared(game).eventTarget.get(); };
  forwardAdEvents(*ad, target);
  // Closing, or failing to show, loads the next ad.
  ad->onAdFullScreenContentClosed = [target] {
    if (Interstial* t = target()) {
      t->OnAdFullScreenContentClosed.invoke();
      t->LoadInterstitialAd();
    }
  };
  ad->onAdFullScreenContentFailed = [target](ads::AdError failure) {
    if (Interstial* t = target()) {
      t->OnAdFullScreenContentFailed.invoke(failure);
      t->LoadInterstitialAd();
    }
  };
}

void Interstial::ShowInterstitialAd() {
  if (isOnEditor) return;
  Shared& s = shared(game());
  if (s._interstitialAd && s._interstitialAd->canShowAd()) {
    s.eventTarget = Ref<Interstial>(this);
    s._interstitialAd->show();
  } else {
    game().log().error("Interstitial ad is not ready yet.");
  }
}

}  // namespace rl

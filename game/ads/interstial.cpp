/*
 * Requests, holds and shows one interstitial at a time through state shared by all instances. load
 * drops the held ad and asks for another, and adLoaded stores the result and wires its events.
 * Once an ad closes or fails to show, loadNext leads back to load, so the cycle runs until a
 * request fails.
 */
#include "game/ads/interstial.h"

#include "game/ads/placement_start.h"

namespace rl {

void Interstial::start() {
  startAdsKit(game());
  Shared& s = shared(game());
  if (!s.loaded) LoadInterstitialAd();
  // Marks the attempt, not its success: a failed load, or one skipped by isOnEditor, still stops
  // later starts from asking.
  s.loaded = true;
}

void Interstial::LoadInterstitialAd() {
  if (!isOnEditor) load(game(), _adUnitId, Ref<Interstial>(this));
}

void Interstial::load(Game& game, const std::string& unitId, Ref<Interstial> loader) {
  Shared& s = shared(game);
  if (s._interstitialAd) {
    s._interstitialAd->destroy();
    s._interstitialAd.reset();
  }
  s.unitId = unitId;
  game.log().info("Loading the interstitial ad.");
  ads::InterstitialAd::load(ads::adsKitOf(game), unitId, ads::AdRequest{},
                            [&game, loader](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
                              adLoaded(game, loader, std::move(ad), error);
                            });
}

void Interstial::loadNext(Game& game) {
  // A live target applies its own unit id and isOnEditor. Without one the load has a null loader,
  // so the new ad's events reach no placement until one shows it.
  if (Interstial* t = shared(game).eventTarget.get())
    t->LoadInterstitialAd();
  else
    load(game, shared(game).unitId, nullptr);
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
  // Must run before the two assignments below, which replace its closed and failed handlers; in
  // the other order the reload would be lost.
  forwardAdEvents(*ad, target);
  // Closing, or failing to show, loads the next ad.
  ad->onAdFullScreenContentClosed = [&game, target] {
    if (Interstial* t = target()) t->OnAdFullScreenContentClosed.invoke();
    loadNext(game);
  };
  ad->onAdFullScreenContentFailed = [&game, target](ads::AdError failure) {
    if (Interstial* t = target()) t->OnAdFullScreenContentFailed.invoke(failure);
    loadNext(game);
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

/*
 * Requests, holds and shows one rewarded ad through state shared by all instances. LoadRewardedAd
 * destroys the held ad before asking for another, and adLoaded either stores the new one or
 * reports the failure to its loader. ShowRewardedAd points the ad's events at the placement that
 * shows it.
 */
#include "game/ads/rewarded.h"

#include "game/ads/placement_start.h"

namespace rl {

void Rewarded::start() {
  startAdsKit(game());
  Shared& s = shared(game());
  if (!s.loaded) LoadRewardedAd();
  // Set whatever the outcome, so after a failed load only an explicit LoadRewardedAd asks again.
  s.loaded = true;
}

void Rewarded::LoadRewardedAd() {
  Shared& s = shared(game());
  if (s._rewardedAd) {
    s._rewardedAd->destroy();
    s._rewardedAd.reset();
  }
  game().log().info("Loading the rewarded ad.");
  Game& g = game();
  Ref<Rewarded> self(this);
  ads::RewardedAd::load(ads::adsKitOf(g), _adUnitId, ads::AdRequest{},
                        [&g, self](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> error) {
                          adLoaded(g, self, std::move(ad), error);
                        });
}

void Rewarded::adLoaded(Game& game, Ref<Rewarded> loader, std::shared_ptr<ads::RewardedAd> ad,
                        const std::optional<ads::AdError>& error) {
  if (!ad || error) {
    // Listeners need an error value even when the kit gave none, so a missing ad without an error
    // is passed on as NoFill.
    const ads::AdError failure = error.value_or(ads::AdError{ads::AdErrorCode::NoFill, ""});
    game.log().error("Rewarded ad failed to load an ad with error : " + (error ? error->text() : std::string()));
    if (Rewarded* r = loader.get()) r->OnAdFailedToLoad.invoke(failure);
    return;
  }
  game.log().info("Rewarded ad loaded with response : " + ad->responseInfo());
  Shared& s = shared(game);
  s._rewardedAd = ad;
  s.eventTarget = loader;
  // The target is looked up at each event, which lets ShowRewardedAd redirect them without
  // rewiring the ad.
  forwardAdEvents(*ad, [&game]() -> Rewarded* { return shared(game).eventTarget.get(); });
}

bool Rewarded::ShowRewardedAd() {
  Shared& s = shared(game());
  if (!s._rewardedAd || !s._rewardedAd->canShowAd()) return false;
  s.eventTarget = Ref<Rewarded>(this);
  Game& g = game();
  // Captures the game and not this, so the callback does not depend on the placement still
  // existing when the reward comes.
  s._rewardedAd->show([&g](ads::Reward reward) {
    g.log().info("Rewarded ad rewarded the user. Type: {}, amount: {}.", reward.type, reward.amount);
  });
  return true;
}

void Rewarded::ShowRewardedAdVoid() { ShowRewardedAd(); }

}  // namespace rl

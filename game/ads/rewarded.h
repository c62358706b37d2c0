#pragma once
// Rewarded: the rewarded placement, a full-screen ad the player chooses to watch.
//
// The first start of any instance in a run loads an ad, held class-wide.
// Nothing reloads it by itself (a scene may bind LoadRewardedAd to the
// notifications); a failed load is raised as OnAdFailedToLoad and not
// retried. The reward step only logs: what a watched ad grants is the
// scene's to bind.
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/full_screen_ad.h"
#include "engine/core/behaviour.h"
#include "engine/core/game.h"
#include "engine/core/ref.h"
#include "game/ads/ad_units.h"
#include "game/ads/full_screen_notifications.h"

namespace rl {

class Rewarded : public Behaviour, public FullScreenNotifications {
 public:
  /// Class-wide, for the whole run of the game.
  struct Shared {
    std::shared_ptr<ads::RewardedAd> _rewardedAd;
    /// A first load has been requested during this run.
    bool loaded = false;
    /// Whose notifications the held ad's events reach (see full_screen_notifications.h).
    Ref<Rewarded> eventTarget;
  };
  static Shared& shared(Game& game) { return game.context().get<Shared>(); }

  // ---- authored -------------------------------------------------------------------------------------
  std::string _adUnitId = kRewardedAdUnitId;

  UiEvent<ads::AdError> OnAdFailedToLoad;
  /// Declared for the scenes; the placement never raises it.
  UiEvent<> select;

  void start() override;
  void LoadRewardedAd();
  /// True when a show was started.
  bool ShowRewardedAd();
  void ShowRewardedAdVoid();

 private:
  static void adLoaded(Game& game, Ref<Rewarded> loader, std::shared_ptr<ads::RewardedAd> ad,
                       const std::optional<ads::AdError>& error);
};

}  // namespace rl

#pragma once
// LoadAd: the app-open placement, a full-screen ad shown when the player
// comes back to the game.
//
// A start that finds no app-open ad held loads one; the ad is held
// class-wide and offered for 4 hours of local time after it loaded
// (`_expireTime` belongs to the placement that loaded it). Each return to the
// foreground shows it when it is available. Nothing reloads it after it was
// shown; a failed load is logged and not retried.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/app_state.h"
#include "engine/ads/full_screen_ad.h"
#include "engine/core/behaviour.h"
#include "engine/core/game.h"
#include "engine/core/ref.h"
#include "game/ads/ad_units.h"
#include "game/ads/full_screen_notifications.h"

namespace rl {

class LoadAd : public Behaviour, public FullScreenNotifications {
 public:
  static constexpr std::chrono::hours kOfferedFor{4};

  /// Class-wide, for the whole run of the game.
  struct Shared {
    std::shared_ptr<ads::AppOpenAd> _appOpenAd;
    /// Whose notifications the held ad's events reach (see full_screen_notifications.h).
    Ref<LoadAd> eventTarget;
  };
  static Shared& shared(Game& game) { return game.context().get<Shared>(); }

  // ---- authored -------------------------------------------------------------------------------------
  std::string _adUnitId = kAppOpenAdUnitId;

  /// When the loaded ad stops being offered.
  std::chrono::system_clock::time_point _expireTime{};

  /// Subscribes OnAppStateChanged to the kit's application-state notifier.
  void awake() override;
  void onDestroy() override;
  void start() override;

  void LoadAppOpenAd();
  void ShowAppOpenAd();
  bool IsAdAvailable();
  void OnAppStateChanged(ads::AppState state);

 private:
  static void adLoaded(Game& game, Ref<LoadAd> loader, std::shared_ptr<ads::AppOpenAd> ad,
                       const std::optional<ads::AdError>& error);
  std::weak_ptr<ads::AdsKit> subscribedTo_;
  int subscription_ = 0;
};

}  // namespace rl

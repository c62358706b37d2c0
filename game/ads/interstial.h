#pragma once
// Interstial: the interstitial placement, a full-screen ad between screens.
//
// The first start of any instance in a run loads an ad; the ad is held
// class-wide, so a placement in a later scene shows what an earlier one
// loaded. Closing the ad, or its failing to show, loads the next one (for the
// unit of the last load when the placement that showed it is gone by then); a
// load that fails is not retried. With isOnEditor set, loading and showing do nothing.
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

class Interstial : public Behaviour, public FullScreenNotifications {
 public:
  /// Class-wide, for the whole run of the game.
  struct Shared {
    std::shared_ptr<ads::InterstitialAd> _interstitialAd;
    /// A first load has been requested during this run.
    bool loaded = false;
    /// Whose notifications the held ad's events reach (see full_screen_notifications.h).
    Ref<Interstial> eventTarget;
    /// The unit of the last load: the next ad is asked for it when the
    /// placement that showed the ad is gone by the time it closes.
    std::string unitId;
  };
  static Shared& shared(Game& game) { return game.context().get<Shared>(); }

  // ---- authored -------------------------------------------------------------------------------------
  std::string _adUnitId = kInterstitialAdUnitId;
  bool isOnEditor = false;

  void start() override;
  void LoadInterstitialAd();
  void ShowInterstitialAd();

 private:
  static void load(Game& game, const std::string& unitId, Ref<Interstial> loader);
  /// After a close or a failed show: through the placement, or without it when it is gone.
  static void loadNext(Game& game);
  static void adLoaded(Game& game, Ref<Interstial> loader, std::shared_ptr<ads::InterstitialAd> ad,
                       const std::optional<ads::AdError>& error);
};

}  // namespace rl

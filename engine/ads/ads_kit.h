#pragma once
// The ads kit: initialisation, ad requests answered by its one provider (the
// game's house ads), the switch that decides where events are delivered, and
// the application-state notifier. The formats (BannerView, InterstitialAd,
// RewardedAd, AppOpenAd) are built on it.
//
// One kit per game instance, in its context: adsKitOf(game). Everything runs
// on the main thread. A load is answered no sooner than the next frame (after
// the latency setting, in real time); with the main-thread switch on, every
// answer and every ad event is delivered through the game's main-thread task
// queue (after the behaviours' updates, like every asynchronous service
// result), and with it off, at the moment it happens.
//
// How a request is answered, in this order: ads switched off -> no fill; the
// load-failure rate -> a failed load; the fill rate -> no fill; no house ads
// -> no fill; otherwise the next house ad (they take turns).
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/ads/ad_error.h"
#include "engine/ads/ad_surface.h"
#include "engine/ads/ads_settings.h"
#include "engine/ads/app_state.h"
#include "engine/ads/house_ad.h"
#include "engine/ui/ui_event.h"

namespace rl {
class Game;
class Log;
}

namespace rl::ads {

class AdsKit : public std::enable_shared_from_this<AdsKit> {
 public:
  struct Setup {
    /// Null: a HeadlessAdSurface.
    std::unique_ptr<AdSurface> surface;
    /// Null: no house ads, so no request is ever filled.
    std::shared_ptr<HouseAdSource> houseAds;
    AdsSettings settings;
  };
  /// The answer to a request: an ad, or the error.
  using Answer = std::function<void(std::optional<HouseAd>, std::optional<AdError>)>;

  AdsKit(Game& game, Setup setup);

  // ---- what the placements call ---------------------------------------------------------------
  /// On: deliver every answer and event through the main-thread task queue.
  void setEventsOnMainThread(bool on) { eventsOnMainThread_ = on; }
  /// `done` is delivered once the kit is ready: on the next frame the first
  /// time, at once (as an event) once it is.
  void initialize(std::function<void()> done);
  bool initialized() const { return initialized_; }
  /// The application-state notifier: each change between foreground and background.
  UiEvent<AppState> appStateChanged;

  // ---- settings and drawing -------------------------------------------------------------------
  const AdsSettings& settings() const { return settings_; }
  /// Takes effect for the next requests and shows; sanitized.
  void setSettings(const AdsSettings& settings) { settings_ = sanitized(settings); }
  AdSurface& surface() { return *surface_; }

  // ---- used by the formats ----------------------------------------------------------------------
  /// Asks the provider for an ad; the answer is delivered after the latency.
  void requestAd(Answer answer);
  /// Whether the show starting now fails (the show-failure setting).
  bool showFails();
  /// Delivers an answer or an event (see the main-thread switch).
  void deliver(std::function<void()> event);
  SurfaceId nextSurfaceId() { return ++lastSurfaceId_; }
  /// A full-screen ad is on the screen: another cannot be shown until it is closed.
  bool fullScreenUp() const { return fullScreenUp_; }
  void setFullScreenUp(bool up) { fullScreenUp_ = up; }
  /// Opens an ad's link through the game's link opener (http and https only).
  void openLink(const std::string& link);

  /// Start of every frame: answers the requests that are due and reports a
  /// change of the application state.
  void frame();

 private:
  struct Pending {
    double due;
    Answer answer;
  };
  void answer(Answer& answer);
  bool roll(float rate);

  Game& game_;
  std::unique_ptr<AdSurface> surface_;
  std::shared_ptr<HouseAdSource> houseAds_;
  AdsSettings settings_;
  std::mt19937 random_;
  std::vector<Pending> pending_;
  std::vector<std::function<void()>> waitingForInit_;
  size_t nextHouseAd_ = 0;
  SurfaceId lastSurfaceId_ = 0;
  bool eventsOnMainThread_ = false;
  bool fullScreenUp_ = false;
  bool initialized_ = false;
  bool paused_ = false;
};

/// The game's kit; a game that has none gets a headless kit without house ads.
AdsKit& adsKitOf(Game& game);
/// Gives the game this kit, replacing the one it had (ads of the old kit can
/// no longer be shown). The kit is stepped at the start of every frame by a
/// System the first install adds, so the first kit of a game is installed (or
/// first asked for) outside the systems' own calls: at set-up or by a behaviour.
AdsKit& installAdsKit(Game& game, AdsKit::Setup setup);

}  // namespace rl::ads

/*
 * Answers ad requests from the game's house ads and decides when each answer or event reaches its
 * handler. Requests wait in a list with a due time; frame() takes out those that are due, and
 * answer() settles their outcome and passes it to deliver(), which posts it as a task or runs it
 * at once. The current kit sits in a slot of the game's context that the stepping system reads
 * afresh each frame, so a replacement kit is stepped without further set-up.
 */
#include "engine/ads/ads_kit.h"

#include <utility>

#include "engine/ads/headless_ad_surface.h"
#include "engine/core/game.h"
#include "engine/core/link_opener.h"

namespace rl::ads {
namespace {

/// The game's kit, held in its context so that ads loaded in one scene outlive it.
struct KitSlot {
  std::shared_ptr<AdsKit> kit;
  bool stepped = false;
};

/// Steps the game's current kit at the start of every frame.
class KitStepper : public System {
 public:
  explicit KitStepper(Game& game) : game_(game) {}
  void beforeFrame() override {
    // The local copy keeps the kit alive through frame(), even if a callback installs another one
    // meanwhile.
    if (std::shared_ptr<AdsKit> kit = game_.context().get<KitSlot>().kit) kit->frame();
  }

 private:
  Game& game_;
};

}  // namespace

// The pause state is read here so that the first frame does not report a change that never
// happened.
AdsKit::AdsKit(Game& game, Setup setup)
    : game_(game),
      surface_(setup.surface ? std::move(setup.surface) : std::make_unique<HeadlessAdSurface>()),
      houseAds_(std::move(setup.houseAds)),
      settings_(sanitized(setup.settings)),
      random_(static_cast<std::mt19937::result_type>(game.config().seed)),
      paused_(game.applicationPaused()) {}

void AdsKit::initialize(std::function<void()> done) {
  if (initialized_)
    deliver(std::move(done));
  else
    waitingForInit_.push_back(std::move(done));
}

void AdsKit::requestAd(Answer answer) {
  // The due time is fixed now: asked at 10.0 s with a latency of 0.5 s, the request is answered by
  // the first frame at 10.5 s or later, even if the latency setting changes in between.
  pending_.push_back({game_.time().realTime() + settings_.loadLatencySeconds, std::move(answer)});
}

bool AdsKit::roll(float rate) { return std::uniform_real_distribution<float>(0, 1)(random_) < rate; }

bool AdsKit::showFails() { return roll(settings_.showFailureRate); }

void AdsKit::deliver(std::function<void()> event) {
  if (eventsOnMainThread_)
    game_.tasks().post(std::move(event));
  else
    event();
}

void AdsKit::openLink(const std::string& link) { game_.context().get<LinkOpener>().open(link, game_.log()); }

void AdsKit::answer(Answer& answer) {
  std::optional<HouseAd> ad;
  std::optional<AdError> error;
  std::vector<HouseAd> houseAds = houseAds_ ? houseAds_->houseAds() : std::vector<HouseAd>{};
  // The other settings are read when the answer is made, not when the ad was requested. The turn
  // counter only advances on a fill: with three house ads, counts 0, 1, 2, 3 pick ads 0, 1, 2, 0.
  if (!settings_.adsOn)
    error = AdError{AdErrorCode::NoFill, "Ads are switched off"};
  else if (roll(settings_.loadFailureRate))
    error = AdError{AdErrorCode::LoadFailed, "The ad request did not get through"};
  else if (!roll(settings_.fillRate) || houseAds.empty())
    error = AdError{AdErrorCode::NoFill, "No ad to show"};
  else
    ad = houseAds[nextHouseAd_++ % houseAds.size()];
  deliver([answer = std::move(answer), ad = std::move(ad), error = std::move(error)] { answer(ad, error); });
}

void AdsKit::frame() {
  if (!initialized_) {
    // Set before the callbacks run, with the list emptied first, so a callback that calls
    // initialize() again is delivered directly instead of growing the list being walked.
    initialized_ = true;
    for (auto& done : std::exchange(waitingForInit_, {})) deliver(std::move(done));
  }
  if (game_.applicationPaused() != paused_) {
    paused_ = game_.applicationPaused();
    const AppState state = paused_ ? AppState::Background : AppState::Foreground;
    deliver([self = shared_from_this(), state] { self->appStateChanged.invoke(state); });
  }
  const double now = game_.time().realTime();
  // Answered after being taken out: an answer may ask for the next ad.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due > now) {
      ++it;
      continue;
    }
    due.push_back(std::move(*it));
    it = pending_.erase(it);
  }
  for (Pending& p : due) answer(p.answer);
}

AdsKit& installAdsKit(Game& game, AdsKit::Setup setup) {
  KitSlot& slot = game.context().get<KitSlot>();
  slot.kit = std::make_shared<AdsKit>(game, std::move(setup));
  if (!slot.stepped) {
    game.addSystem(std::make_unique<KitStepper>(game));
    slot.stepped = true;
  }
  return *slot.kit;
}

AdsKit& adsKitOf(Game& game) {
  KitSlot& slot = game.context().get<KitSlot>();
  return slot.kit ? *slot.kit : installAdsKit(game, {});
}

}  // namespace rl::ads

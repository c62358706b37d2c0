/*
 * Runs the continuation at once, or parks it in a shared record that the close and failure
 * listeners both reach.
 */
#include "game/ads/interstitial_break.h"

#include <memory>
#include <utility>
#include <vector>

#include "game/ads/interstial.h"

namespace rl {
namespace {

bool readyToShow(Game& game) {
  const Interstial::Shared& s = Interstial::shared(game);
  return s._interstitialAd && s._interstitialAd->canShowAd();
}

}  // namespace

void afterInterstitial(Game& game, std::function<void()> next) {
  std::vector<Interstial*> placements = game.findAll<Interstial>();
  // Readiness is tested first because ShowInterstitialAd only logs when no ad is ready; neither
  // listener would then fire and next would not run.
  if (placements.empty() || placements.front()->isOnEditor || !readyToShow(game)) {
    next();
    return;
  }
  Ref<Interstial> placement(placements.front());
  // Whichever of the two comes first goes on, once.
  struct Wait {
    std::function<void()> next;
    int closed = 0, failed = 0;
  };
  auto wait = std::make_shared<Wait>(Wait{std::move(next)});
  auto goOn = [placement, wait] {
    if (Interstial* p = placement.get()) {
      p->OnAdFullScreenContentClosed.removeListener(wait->closed);
      p->OnAdFullScreenContentFailed.removeListener(wait->failed);
    }
    // Emptying the stored function before calling it means a second event finds null and does
    // nothing, even if it arrives during the call.
    if (auto go = std::exchange(wait->next, nullptr)) go();
  };
  wait->closed = placement->OnAdFullScreenContentClosed.addListener(goOn);
  wait->failed = placement->OnAdFullScreenContentFailed.addListener([goOn](const ads::AdError&) { goOn(); });
  // Both listeners and their ids must be in place by now, in case the ad fails within this call.
  placement->ShowInterstitialAd();
}

}  // namespace rl

#pragma once
// The notifications a full-screen placement offers the scenes to bind, and
// the forwarding of an ad's events to them.
//
// A held ad outlives the scene whose placement loaded it, so its events go to
// a placement found when each event is raised (`target`): the placement that
// showed the ad last, or else the one that loaded it; none when it is gone.
#include <functional>

#include "engine/ads/ad_error.h"
#include "engine/ads/ad_value.h"
#include "engine/ads/full_screen_ad.h"
#include "engine/ui/ui_event.h"

namespace rl {

struct FullScreenNotifications {
  UiEvent<ads::AdValue> OnAdPaid;
  UiEvent<> OnAdImpressionRecorded;
  UiEvent<> OnAdClicked;
  UiEvent<> OnAdFullScreenContentOpened;
  UiEvent<> OnAdFullScreenContentClosed;
  UiEvent<ads::AdError> OnAdFullScreenContentFailed;
};

/// Forwards each of the ad's six events to the same notification of `target()`.
inline void forwardAdEvents(ads::FullScreenAd& ad, std::function<FullScreenNotifications*()> target) {
  ad.onAdPaid = [target](ads::AdValue value) {
    if (auto* t = target()) t->OnAdPaid.invoke(value);
  };
  ad.onAdImpressionRecorded = [target] {
    if (auto* t = target()) t->OnAdImpressionRecorded.invoke();
  };
  ad.onAdClicked = [target] {
    if (auto* t = target()) t->OnAdClicked.invoke();
  };
  ad.onAdFullScreenContentOpened = [target] {
    if (auto* t = target()) t->OnAdFullScreenContentOpened.invoke();
  };
  ad.onAdFullScreenContentClosed = [target] {
    if (auto* t = target()) t->OnAdFullScreenContentClosed.invoke();
  };
  ad.onAdFullScreenContentFailed = [target](ads::AdError error) {
    if (auto* t = target()) t->OnAdFullScreenContentFailed.invoke(error);
  };
}

}  // namespace rl

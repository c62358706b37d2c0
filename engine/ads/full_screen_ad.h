#pragma once
// The full-screen formats: interstitial, rewarded and app-open ads.
//
// An ad is had from its format's load(), which delivers either the ad or the
// load error. A loaded ad can be shown once. Showing raises, in this order:
//   onAdFullScreenContentOpened, onAdImpressionRecorded, onAdPaid,
//   then onAdClicked each time the player follows the ad's link,
//   then (rewarded ads) the reward, and onAdFullScreenContentClosed when the
//   player closes it;
// or only onAdFullScreenContentFailed when the show fails (the show-failure
// setting, ads switched off, another full-screen ad on the screen, an ad
// already shown, an ad destroyed). Events are delivered as the
// kit's main-thread switch says. An ad keeps itself alive while it is shown,
// and its events reach the handlers set at the moment each is raised.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/ad_error.h"
#include "engine/ads/ad_request.h"
#include "engine/ads/ad_value.h"
#include "engine/ads/ads_kit.h"
#include "engine/ads/house_ad.h"

namespace rl::ads {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(std::weak_ptr<AdsKit> kit, std::string unitId, std::string format, HouseAd content);
  virtual ~FullScreenAd() = default;

  std::function<void(AdValue)> onAdPaid;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(AdError)> onAdFullScreenContentFailed;

  /// Loaded, not shown yet, not destroyed, its kit is still the game's, ads
  /// are on and no other full-screen ad is on the screen.
  bool canShowAd() const;
  /// The ad can no longer be shown (one on the screen stays until closed).
  void destroy();
  /// What answered the request, as text.
  std::string responseInfo() const;
  const HouseAd& content() const { return content_; }

 protected:
  /// Shows the ad; `watched` is delivered when the player closes it, before the close.
  void present(std::function<void()> watched);

 private:
  enum class State { Ready, Showing, Done, Destroyed };
  void fail(AdsKit& kit, AdError error);

  std::weak_ptr<AdsKit> kit_;
  std::string unitId_;
  std::string format_;
  HouseAd content_;
  State state_ = State::Ready;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

/// Loads an ad of the format `Ad` for `unitId`; `done` gets the ad, or null and the error.
template <class Ad>
void loadFullScreenAd(AdsKit& kit, const std::string& unitId, LoadCallback<Ad> done) {
  std::weak_ptr<AdsKit> weak = kit.weak_from_this();
  kit.requestAd([weak, unitId, done = std::move(done)](std::optional<HouseAd> ad, std::optional<AdError> error) {
    if (!ad) return done(nullptr, error);
    done(std::make_shared<Ad>(weak, unitId, std::move(*ad)), std::nullopt);
  });
}

class InterstitialAd final : public FullScreenAd {
 public:
  InterstitialAd(std::weak_ptr<AdsKit> kit, std::string unitId, HouseAd content)
      : FullScreenAd(std::move(kit), std::move(unitId), "interstitial", std::move(content)) {}
  static void load(AdsKit& kit, const std::string& unitId, const AdRequest&, LoadCallback<InterstitialAd> done) {
    loadFullScreenAd<InterstitialAd>(kit, unitId, std::move(done));
  }
  void show() { present(nullptr); }
};

class RewardedAd final : public FullScreenAd {
 public:
  /// What a rewarded house ad grants when watched to its end.
  static Reward reward() { return {"Recompensa", 1}; }

  RewardedAd(std::weak_ptr<AdsKit> kit, std::string unitId, HouseAd content)
      : FullScreenAd(std::move(kit), std::move(unitId), "rewarded", std::move(content)) {}
  static void load(AdsKit& kit, const std::string& unitId, const AdRequest&, LoadCallback<RewardedAd> done) {
    loadFullScreenAd<RewardedAd>(kit, unitId, std::move(done));
  }
  /// `rewarded` gets the reward once the player has watched the ad.
  void show(std::function<void(Reward)> rewarded) {
    present([rewarded = std::move(rewarded)] {
      if (rewarded) rewarded(reward());
    });
  }
};

class AppOpenAd final : public FullScreenAd {
 public:
  AppOpenAd(std::weak_ptr<AdsKit> kit, std::string unitId, HouseAd content)
      : FullScreenAd(std::move(kit), std::move(unitId), "app-open", std::move(content)) {}
  static void load(AdsKit& kit, const std::string& unitId, const AdRequest&, LoadCallback<AppOpenAd> done) {
    loadFullScreenAd<AppOpenAd>(kit, unitId, std::move(done));
  }
  void show() { present(nullptr); }
};

}  // namespace rl::ads

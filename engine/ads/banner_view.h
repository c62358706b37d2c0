#pragma once
// A banner: a strip at one of the kit's screen positions that shows a house
// ad once a load fills it. Loading again replaces the ad it shows; destroying
// it (or letting the last reference go) takes it off the screen. Events:
// onBannerAdLoaded or onBannerAdLoadFailed for each load, onAdClicked each
// time the player clicks it (its link is then opened).
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/ad_error.h"
#include "engine/ads/ad_position.h"
#include "engine/ads/ad_request.h"
#include "engine/ads/ads_kit.h"

namespace rl::ads {

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(AdsKit& kit, std::string unitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  std::function<void()> onBannerAdLoaded;
  std::function<void(AdError)> onBannerAdLoadFailed;
  std::function<void()> onAdClicked;

  void loadAd(const AdRequest& request);
  void destroy();

  /// On the screen now: a load filled it and it was not destroyed.
  bool shown() const { return shown_; }
  SurfaceId surfaceId() const { return surfaceId_; }
  AdPosition position() const { return position_; }
  AdSize size() const { return size_; }

 private:
  void answered(const std::optional<HouseAd>& ad, const std::optional<AdError>& error);

  std::weak_ptr<AdsKit> kit_;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  SurfaceId surfaceId_;
  bool shown_ = false;
  bool destroyed_ = false;
};

}  // namespace rl::ads

#pragma once
// The ad unit id of each placement: which unit of the ads kit's account a
// placement asks for. House ads fill every unit alike; the ids name the
// placement in the kit's response text and logs.
namespace rl {

inline constexpr const char* kBannerAdUnitId = "rodalivre/banner";
inline constexpr const char* kInterstitialAdUnitId = "rodalivre/interstitial";
inline constexpr const char* kRewardedAdUnitId = "rodalivre/rewarded";
inline constexpr const char* kAppOpenAdUnitId = "rodalivre/app-open";

}  // namespace rl

#pragma once
// The ads kit's settings: whether ads are shown at all, and how the kit's one
// provider (house ads) behaves, so that every outcome a placement must handle
// (an ad, no fill, a failed load, a failed show, a slow answer) can be had on
// purpose, in tests and by hand.
//
// The player's settings are preferences (set them with
// `rodalivre prefs set AdsFillRate --float 0.5`, and so on):
//   AdsOn           integer  1    0: every request answers "no fill", so no ad is ever shown
//   AdsFillRate     float    1    share of requests that get an ad, 0 ... 1
//   AdsLoadFailure  float    0    share of requests that fail to load (checked before the fill), 0 ... 1
//   AdsShowFailure  float    0    share of shows that fail, 0 ... 1
//   AdsLatency      float    0.5  seconds of real time before a load's answer arrives, 0 ... 30
// A stored value out of range is clamped; one that is not a number takes the default.
namespace rl {
class PreferenceStore;
}

namespace rl::ads {

inline constexpr const char* kAdsOnPref = "AdsOn";
inline constexpr const char* kFillRatePref = "AdsFillRate";
inline constexpr const char* kLoadFailurePref = "AdsLoadFailure";
inline constexpr const char* kShowFailurePref = "AdsShowFailure";
inline constexpr const char* kLatencyPref = "AdsLatency";
inline constexpr float kMaxLatencySeconds = 30;

struct AdsSettings {
  bool adsOn = true;
  float fillRate = 1;
  float loadFailureRate = 0;
  float showFailureRate = 0;
  float loadLatencySeconds = 0.5f;
};

/// Rates clamped to 0 ... 1, the latency to 0 ... kMaxLatencySeconds; a value
/// that is not finite takes its default.
AdsSettings sanitized(AdsSettings settings);

/// The settings stored in `prefs`, sanitized.
AdsSettings adsSettingsFromPrefs(const PreferenceStore& prefs);

}  // namespace rl::ads

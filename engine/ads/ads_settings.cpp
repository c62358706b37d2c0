/*
 * Reads the kit's settings from the stored preferences and forces them into usable ranges. Both
 * paths take their fallbacks from a default-constructed AdsSettings, so a default is changed in
 * that struct alone.
 */
#include "engine/ads/ads_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/preference_store.h"

namespace rl::ads {
namespace {

// Finiteness is tested first because std::clamp would let a NaN through. A latency of 45 becomes
// 30, while an infinite one becomes the default 0.5, not the upper bound.
float clampedOr(float value, float low, float high, float fallback) {
  return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

AdsSettings sanitized(AdsSettings s) {
  const AdsSettings defaults;
  s.fillRate = clampedOr(s.fillRate, 0, 1, defaults.fillRate);
  s.loadFailureRate = clampedOr(s.loadFailureRate, 0, 1, defaults.loadFailureRate);
  s.showFailureRate = clampedOr(s.showFailureRate, 0, 1, defaults.showFailureRate);
  s.loadLatencySeconds = clampedOr(s.loadLatencySeconds, 0, kMaxLatencySeconds, defaults.loadLatencySeconds);
  return s;
}

AdsSettings adsSettingsFromPrefs(const PreferenceStore& prefs) {
  const AdsSettings d;
  AdsSettings s;
  // Any stored integer other than 0 counts as on.
  s.adsOn = prefs.getInt(kAdsOnPref, d.adsOn ? 1 : 0) != 0;
  s.fillRate = prefs.getFloat(kFillRatePref, d.fillRate);
  s.loadFailureRate = prefs.getFloat(kLoadFailurePref, d.loadFailureRate);
  s.showFailureRate = prefs.getFloat(kShowFailurePref, d.showFailureRate);
  s.loadLatencySeconds = prefs.getFloat(kLatencyPref, d.loadLatencySeconds);
  return sanitized(s);
}

}  // namespace rl::ads

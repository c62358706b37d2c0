/*
 * Turns a bike's JSON into an EngineSoundProfile, passing each number through one helper that
 * clamps it or falls back. Idle rpm is read first, then top, then shift, because each is bounded
 * by those read before it.
 */
#include "game/content/sounds/engine_sound_profile.h"

#include <algorithm>
#include <cmath>

namespace rl {
namespace {

// The fallback is returned as given, not clamped, so a caller has to pass one that lies between
// low and high.
float number(const nlohmann::json& block, const char* key, float fallback, float low, float high) {
  auto it = block.find(key);
  if (it == block.end() || !it->is_number()) return fallback;
  float v = it->get<float>();
  return std::isfinite(v) ? std::clamp(v, low, high) : fallback;
}

}  // namespace

EngineSoundProfile engineSoundProfileFrom(const nlohmann::json& bikeData) {
  EngineSoundProfile p;
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const nlohmann::json& block = bikeData.is_object() && bikeData.contains("engineSound") &&
                                        bikeData["engineSound"].is_object()
                                    ? bikeData["engineSound"]
                                    : kEmpty;
  p.voice.cylinders = static_cast<int>(number(block, "cylinders", 2, 1, 8));
  p.voice.unevenFiring = number(block, "unevenFiring", 0, 0, 1);
  p.voice.resonanceHz = number(block, "resonanceHz", 260, 40, 4000);
  p.voice.brightness = number(block, "brightness", 0.5f, 0, 2);
  p.voice.roughness = number(block, "roughness", 0.5f, 0, 1);
  p.idleRpm = number(block, "idleRpm", 1500, 300, 5000);
  p.topRpm = number(block, "topRpm", 9000, p.idleRpm + 500, 20000);
  // The default depends on topRpm: 13000 gives 7800. The outer clamp covers narrow ranges, so idle
  // 5000 with top 5500 raises the default of 3300 to 5000.
  p.shiftRpm = std::clamp(number(block, "shiftRpm", 0.6f * p.topRpm, 0, 20000), p.idleRpm, p.topRpm);
  p.topSpeedKmh = number(block, "topSpeedKmh", 140, 10, 500);
  const nlohmann::json* engine = bikeData.is_object() && bikeData.contains("engine") ? &bikeData["engine"] : nullptr;
  if (engine && engine->is_object())
    p.gears = static_cast<int>(number(*engine, "numOfGears", 5, 1, 10));
  return p;
}

}  // namespace rl

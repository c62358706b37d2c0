/*
 * Converts the JSON arrays of a bike data file into vectors, colours and curves. Elements are read
 * with at() and get(), so a short array or a wrong type throws a json exception for the caller to
 * handle.
 */
#include "game/content/bikes/bike_json.h"

#include <algorithm>
#include <vector>

namespace rl {

Vec2 vec2From(const nlohmann::json& value) { return {value.at(0).get<float>(), value.at(1).get<float>()}; }

Vec3 vec3From(const nlohmann::json& value) {
  return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()};
}

Color colorFrom(const nlohmann::json& value) {
  const float alpha = value.size() > 3 ? value.at(3).get<float>() : 1.f;
  return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>(), alpha};
}

Curve curveFrom(const nlohmann::json& keys) {
  // Sorted by time in a copy, so the file may list keys in any order.
  std::vector<nlohmann::json> sorted(keys.begin(), keys.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const nlohmann::json& a, const nlohmann::json& b) { return a.at(0).get<float>() < b.at(0).get<float>(); });
  std::vector<CurveKey> read;
  for (const nlohmann::json& k : sorted) read.push_back({k.at(0).get<float>(), k.at(1).get<float>()});
  // Two-number keys: each segment's slope is both its leaving and its arriving
  // tangent, so the Hermite pieces are straight lines.
  for (size_t i = 0; i + 1 < read.size(); ++i) {
    // For keys [0,0], [2,1], [4,1] the slopes are 0.5 and 0, so the middle key arrives at 0.5 and
    // leaves at 0.
    const float slope = (read[i + 1].value - read[i].value) / (read[i + 1].time - read[i].time);
    read[i].outTangent = slope;
    read[i + 1].inTangent = slope;
  }
  // Runs after the straight slopes so that given tangents replace them.
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i].size() < 4) continue;
    read[i].inTangent = sorted[i].at(2).get<float>();
    read[i].outTangent = sorted[i].at(3).get<float>();
  }
  return Curve(std::move(read));
}

}  // namespace rl

#pragma once
// The workshop's authored values, read from workshop/workshop.json. A value
// that is missing, not a number, not finite or out of its range keeps the
// default below (one log line names it).
#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/orbit/orbit_rig.h"

namespace rl {

class Log;

struct WorkshopData {
  Vec3 spot{3, 0.03f, -204};
  float spotHeading = 180;
  /// The point the camera orbits, in the bike's frame.
  Vec3 pivot{0, 0.7f, 0};
  float fieldOfView = 50;
  /// Top, middle and bottom rings, as OrbitRig::orbits.
  Orbit top{2.6f, 2.4f}, middle{1.1f, 3.4f}, bottom{0.3f, 2.8f};
};

/// Coordinates of the spot stay within this of the origin, metres.
inline constexpr float kMaxSpotCoordinate = 10000;
/// A ring's height lies within ±kMaxRingSize and its radius in (0, kMaxRingSize], metres.
inline constexpr float kMaxRingSize = 50;
inline constexpr float kMinFieldOfView = 10, kMaxFieldOfView = 120;

WorkshopData loadWorkshopData(Log& log);
WorkshopData parseWorkshopData(const nlohmann::json& data, Log& log);

}  // namespace rl

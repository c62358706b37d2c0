/*
 * Turns the "rider" block of a bike's data into a RiderSeating, starting from the struct's
 * defaults and replacing one entry at a time. An entry that is missing, or an array of the wrong
 * length, leaves its default in place.
 */
#include "game/content/rider/rider_seating.h"

namespace rl {

namespace {

using nlohmann::json;

Vec2 vec2Or(const json& block, const char* key, Vec2 fallback) {
  const auto it = block.find(key);
  if (it == block.end() || !it->is_array() || it->size() != 2) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

Vec3 vec3Or(const json& block, const char* key, Vec3 fallback) {
  const auto it = block.find(key);
  if (it == block.end() || !it->is_array() || it->size() != 3) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

}  // namespace

RiderSeating riderSeatingFrom(const json& block) {
  RiderSeating s;
  // A block that is no object, such as null, gives the plain defaults. With {"seatHeight": 1.1}
  // only the height changes and the peg stays at (0.17, 0.36, 0.02).
  if (!block.is_object()) return s;
  s.MaxMin = vec2Or(block, "MaxMin", s.MaxMin);
  s.rotationOffset = vec3Or(block, "rotationOffset", s.rotationOffset);
  s.chestIKRange = vec2Or(block, "chestIKRange", s.chestIKRange);
  s.hipIKRange = vec2Or(block, "hipIKRange", s.hipIKRange);
  s.headIKRange = vec2Or(block, "headIKRange", s.headIKRange);
  s.seatHeight = block.value("seatHeight", s.seatHeight);
  s.peg = vec3Or(block, "peg", s.peg);
  s.groundFoot = vec3Or(block, "groundFoot", s.groundFoot);
  s.grip = vec3Or(block, "grip", s.grip);
  s.lookAhead = vec3Or(block, "lookAhead", s.lookAhead);
  return s;
}

}  // namespace rl

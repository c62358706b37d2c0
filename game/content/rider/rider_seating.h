#pragma once
// Where a rider sits on one bike and how far its posing reaches: the "rider"
// block of a bike's data file. Positions are in the bike body's frame (its
// origin on the ground between the wheels, +Z forward); the left-hand side
// mirrors the right-hand one.
#include <nlohmann/json.hpp>

#include "engine/math/vector.h"

namespace rl {

struct RiderSeating {
  /// Seat position along the bike: local z goes to -x on a wheelie, to -y otherwise.
  Vec2 MaxMin{0.3f, 0.2f};
  /// x: extra forward pitch of the rider off a wheelie, degrees.
  Vec3 rotationOffset{8, 0, 0};
  /// Bounds (min, max) of the chest, hip and head constraint weights.
  Vec2 chestIKRange{0.3f, 1};
  Vec2 hipIKRange{0, 1};
  Vec2 headIKRange{0, 1};
  /// Height of the rider's hip joint above the ground.
  float seatHeight = 0.97f;
  /// The right foot peg; the left one mirrors it.
  Vec3 peg{0.17f, 0.36f, 0.02f};
  /// Where the left foot rests on the ground at a standstill.
  Vec3 groundFoot{-0.32f, 0.08f, 0.05f};
  /// The right handlebar grip; the left one mirrors it.
  Vec3 grip{0.27f, 1.05f, 0.45f};
  /// The point ahead that the head looks at while riding.
  Vec3 lookAhead{0, 1.5f, 12};
};

/// The seating of a "rider" block; missing entries keep their defaults.
RiderSeating riderSeatingFrom(const nlohmann::json& riderBlock);

}  // namespace rl

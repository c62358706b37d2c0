#pragma once
// How RigidBody::addForce and its relatives read their vector.
namespace rl {

enum class ForceMode {
  Force,           ///< newtons (newton-metres for torques), spread over the next step; scaled by mass
  Acceleration,    ///< m/s² (rad/s² for torques), spread over the next step; independent of mass and inertia
  Impulse,         ///< newton-seconds, applied at once; scaled by mass (by inertia for torques)
  VelocityChange,  ///< m/s (rad/s for torques), applied at once; independent of mass and inertia
};

}  // namespace rl

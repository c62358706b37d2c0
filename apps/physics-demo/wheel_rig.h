#pragma once
// A wheel-and-body rig: a box body hung between two sphere wheels that turn on
// 6-DOF joints about the body's x axis (left-right), like a two-wheeled cart.
// The body's centre of mass sits below the axle, so the rig rights itself in
// pitch instead of tumbling. Used by the physics demo and the step benchmark.
#include "engine/core/game.h"
#include "engine/math/vector.h"
#include "engine/physics/rigid_body.h"

namespace rl {

struct WheelRig {
  RigidBody* body = nullptr;
  RigidBody* leftWheel = nullptr;
  RigidBody* rightWheel = nullptr;
};

struct WheelRigShape {
  float wheelRadius = 0.3f;
  float wheelMass = 10.f;
  float track = 1.2f;  ///< distance between the wheel centres
  Vec3 bodySize{0.8f, 0.3f, 0.6f};
  float bodyMass = 40.f;
  /// Rolling resistance of the wheels, as angular drag.
  float wheelDrag = 3.f;
  /// Damps the body's pendulum sway between the wheels, as angular drag.
  float bodySwayDrag = 3.f;
};

/// Builds a rig whose axle centre is at `axle`, facing +z.
WheelRig buildWheelRig(Game& game, Vec3 axle, const WheelRigShape& shape = {});

}  // namespace rl

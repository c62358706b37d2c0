#pragma once
// The five tuning records of a bike: plain data, one of each per bike model,
// filled where the bike template is authored (game/content/bikes). Only the
// defaults written here are fixed; every other value must be authored.
#include <memory>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "engine/physics/physic_material.h"

namespace rl {

/// The bike's moving parts, as scene objects of the bike's own tree.
struct MotoGeometry {
  /// Handlebar and fork assembly; steering turns it about MotoController::RotationAxis.
  Ref<GameObject> handles;
  /// Front wheel as drawn; its first child is the part that spins.
  Ref<GameObject> fVisualWheel;
  /// Rear wheel as drawn.
  Ref<GameObject> rVisualWheel;
  /// Front wheel body: rigid body, sphere collider and configurable joint.
  Ref<GameObject> fPhysicsWheel;
  /// Rear wheel body: the same three parts.
  Ref<GameObject> rPhysicsWheel;
  /// Crank that turns while throttle is applied; may be absent.
  Ref<GameObject> Pedals;
  /// Crank turn rate as a fraction of the rear wheel's spin.
  float pedalSpeed = 0.14f;
  /// Second front wheel as drawn; may be absent.
  Ref<GameObject> secondaryFVisualWheel;
  /// Second front wheel body (rigid body, sphere collider, configurable joint); may be absent.
  Ref<GameObject> secondaryFPhysicsWheel;

  /// The second front wheel counts only when both of its objects are set (and alive).
  bool hasSecondaryFrontWheel() const {
    return static_cast<bool>(secondaryFVisualWheel) && static_cast<bool>(secondaryFPhysicsWheel);
  }
};

struct EngineSettings {
  /// Number of gear bands; at least 1 (each band is numOfGears m/s wide).
  int numOfGears = 1;
  /// Torque on the rear wheel body at full throttle, newton-metres.
  float torque = 0;
  /// Forward push (newtons) on the body as a function of gearRatio (0..1); also
  /// sampled at the negative throttle value (-1..0) for the backward pushes.
  Curve accelerationCurve;
  /// Speed below which the slow backward push applies, m/s.
  float reversingSpeed = 0;
  /// Effective gear: follows the gear band except during a gear change, when it is 0.
  int currentGear = 0;
  /// Fraction of the way through the current gear band, 0..1.
  float gearRatio = 0;
};

struct WheelFrictionSettings {
  /// Material of the front wheel collider(s); shared, so one edit reaches both front wheels.
  std::shared_ptr<PhysicMaterial> fPhysicMaterial;
  /// Material of the rear wheel collider.
  std::shared_ptr<PhysicMaterial> rPhysicMaterial;
  /// Front: x = static, y = dynamic friction; their sum also sets the front sideways grip.
  Vec2 fFriction;
  /// Rear: the same.
  Vec2 rFriction;
};

struct AirTimeSettings {
  /// Air control on: the attitude blends towards upright and stunt mode exists.
  /// Off: the roll is imposed directly every physics step.
  bool freestyle = false;
  /// Factor of the pitch impulse applied by the throttle in stunt mode.
  float airTimeRotationSensitivity = 0;
  /// Ground distance (from one metre above the body's origin) beyond which stunt mode starts; 0.5..10.
  float heightThreshold = 0;
  /// Rate of the rotation blend towards the upright target.
  float groundSnapSensitivity = 0;
};

/// Wheelie tuning.
struct QZCONFIG {
  /// Factor of the nose-down torque when braking on a wheelie.
  float WheelieBrakeForce = 5;
  /// Factor of the nose-up torque.
  float WheelieMultiplier = 5;
  /// Angular drag of the body while a wheelie is being driven.
  float WheelieDrag = 15;
  /// Factor of the yaw torque from steering on a wheelie.
  float wheelieAngularMultiplier = 90;
};

}  // namespace rl

#pragma once
// RigidBody: makes its GameObject (with its colliders) move under the simulation.
//
// The object's transform follows the body after every physics step. A pose
// written to the transform by game code (seen through Transform::poseVersion)
// teleports the body before the next step, velocities kept. setPosition /
// setRotation teleport the body at once and move the transform with it.
//
// The body's mass is spread over its solid colliders by volume; the centre of
// mass and the inertia tensor follow from them unless the centre of mass is set
// (setCenterOfMass), which moves the point the body turns about without moving
// the body and keeps the inertia tensor.
//
// Forces added in Force or Acceleration mode act over the whole next physics
// step (every internal sub-step), then are cleared. Impulse and VelocityChange
// change the velocity at once. "Relative" variants take vectors in the body's
// own axes, turned to world space when called.
//
// A RigidBody is a Behaviour for its lifecycle: disabling it (or deactivating
// its object) takes it and its colliders out of the simulation.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/force_mode.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace rl {

class Collider;
class ConfigurableJoint;
class Physics;
struct CompoundChild;

enum class CollisionDetection {
  Discrete,    ///< contacts found at the end of each sub-step
  Continuous,  ///< fast motion is swept against other colliders so thin walls are not tunnelled
};

class RigidBody : public Behaviour {
 public:
  RigidBody();
  ~RigidBody() override;

  // ---- mass -------------------------------------------------------------------------------------
  /// Kilograms; default 1.
  float mass() const { return mass_; }
  void setMass(float kilograms);
  /// Centre of mass in the object's own (unscaled) axes, relative to its origin.
  Vec3 centerOfMass() const { return centerOfMass_; }
  /// Moves the centre of mass without moving the body; keeps its velocity
  /// field (each point keeps its velocity) and its inertia tensor.
  void setCenterOfMass(Vec3 local);
  /// Goes back to the centre computed from the colliders.
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;
  /// Principal moments (kg·m²) about the centre of mass along the object's axes.
  Vec3 inertiaTensor() const { return inertia_; }

  // ---- damping and limits -----------------------------------------------------------------------
  /// Linear drag: the velocity decays as exp(-drag·t). Default 0.
  float drag() const { return drag_; }
  void setDrag(float drag) { drag_ = drag; }
  /// Angular drag: the angular velocity decays as exp(-angularDrag·t). Default 0.05.
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float angularDrag) { angularDrag_ = angularDrag; }
  /// Cap on the angular speed in rad/s; default 7; INFINITY removes it. The turn of a body
  /// is integrated exactly at any speed (see Physics, sub-steps).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity_ = radiansPerSecond; }
  /// Solver iterations for the joints of this body (the larger of the two bodies' values wins).
  int solverIterations() const { return solverIterations_; }
  void setSolverIterations(int iterations);

  // ---- kind -------------------------------------------------------------------------------------
  CollisionDetection collisionDetection() const { return collisionDetection_; }
  void setCollisionDetection(CollisionDetection mode);
  /// A kinematic body is moved only by game code (transform, setPosition, movePosition); it pushes
  /// dynamic bodies and ignores forces and gravity.
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool useGravity);

  // ---- pose -------------------------------------------------------------------------------------
  /// World position of the object's origin (not of the centre of mass).
  Vec3 position() const;
  void setPosition(Vec3 position);
  Quat rotation() const;
  void setRotation(Quat rotation);
  /// Kinematic bodies: reach this pose at the end of the next step, moving (and pushing) on the
  /// way. Dynamic bodies: the same as setPosition / setRotation.
  void movePosition(Vec3 position);
  void moveRotation(Quat rotation);

  // ---- velocity ---------------------------------------------------------------------------------
  /// World velocity of the centre of mass, m/s.
  Vec3 velocity() const;
  void setVelocity(Vec3 velocity);
  /// World angular velocity, rad/s.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 angularVelocity);
  /// World velocity of the body's material point now at `worldPoint`.
  Vec3 pointVelocity(Vec3 worldPoint) const;

  // ---- sleeping ---------------------------------------------------------------------------------
  /// A body at rest for a while sleeps: it is not simulated until touched, pushed or written to.
  bool isSleeping() const;
  void sleep();
  void wakeUp();

  // ---- forces -----------------------------------------------------------------------------------
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// A force at a world point: the force plus the torque it makes about the centre of mass.
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class Physics;
  friend class Collider;
  friend class ConfigurableJoint;
  friend class DriveConstraint;
  friend class ContactTracker;
  friend class ContactRules;

  // ---- used by Physics ----
  bool inWorld() const { return inWorld_; }
  /// In the world and in its broadphase (a body without colliders is not: see Physics::addToWorld).
  bool inBroadphase() const;
  btRigidBody& bullet() const { return *body_; }
  /// Rebuilds the compound shape and the mass properties from `members_`.
  void rebuildShape();
  /// Copies the pose of the object's transform into the body (teleport).
  void pullPoseFromTransform();
  /// Writes the body's pose to the transform without marking it written.
  void pushPoseToTransform();
  /// Forces of the current step, turned into velocity over one sub-step of `h` seconds, then drag.
  void applyStepForces(float h);
  void clampAngularVelocity();
  /// Velocity after this sub-step's forces, before Bullet solved its contacts.
  Vec3 subStepStartVelocity() const { return subStepStartVelocity_; }
  void clearStepForces();
  void applyBulletFlags();
  /// Kinematic motion towards the move target, `progress` (0..1] of the way through the step.
  void advanceKinematicMove(float progress);
  /// Updates a member collider's child transform after its local pose changed.
  void updateMemberPose(const Collider& member);
  /// Gives the body a compound of its own, equal to the shared one it has, before a change.
  void ownCompound();
  /// The collider of compound child `index`, nullptr if it left the body since the last rebuild.
  Collider* childCollider(int index) const;
  int childCount() const { return static_cast<int>(childColliders_.size()); }
  /// Marks a member collider as gone from the compound until the rebuild.
  void forgetChild(const Collider& member);
  /// World pose of the object from the Bullet centre-of-mass frame.
  void objectPose(Vec3& position, Quat& rotation) const;
  /// Places the body so its object is at this pose; teleporting also resets the motion Bullet
  /// infers for kinematic bodies.
  void setObjectPose(Vec3 position, Quat rotation, bool teleport);
  /// Moves the centre of mass to `local` keeping the object's pose and each point's velocity.
  void shiftCenterOfMass(Vec3 local);
  void markTransformSeen();
  void wakeIfSimulated();

  Physics* physics_ = nullptr;
  std::unique_ptr<btRigidBody> body_;
  std::shared_ptr<btCompoundShape> compound_;
  bool compoundShared_ = false;  // compound_ may be other bodies' too: never changed, see ownCompound
  std::vector<CompoundChild> compoundChildren_;  // what compound_ was built from
  std::vector<Collider*> childColliders_;  // by compound child; nullptr for a collider gone since the build
  std::vector<Collider*> members_;   // solid colliders, compound child order after a rebuild
  std::vector<Collider*> triggers_;  // trigger colliders that follow this body
  bool inWorld_ = false;
  bool registered_ = false;
  bool shapeDirty_ = true;
  uint64_t seenPoseVersion_ = 0;
  int depth_ = 0;  // hierarchy depth, so parents are written before their children

  float mass_ = 1.f;
  Vec3 centerOfMass_;
  Vec3 automaticCenterOfMass_;
  bool centerOfMassSet_ = false;
  Vec3 inertia_{1.f / 6, 1.f / 6, 1.f / 6};
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.f;
  int solverIterations_ = 10;
  CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
  bool isKinematic_ = false;
  bool useGravity_ = true;

  // Forces of the current step, world space.
  Vec3 force_, torque_, acceleration_, angularAcceleration_;
  Vec3 subStepStartVelocity_;
  // The drag factors of one sub-step, exp(-drag·h), for the drags and sub-step they were taken at:
  // the same every sub-step of a run, so worked out once instead of twice per body and sub-step.
  float decayDrag_ = NAN, decayAngularDrag_ = NAN, decayStep_ = NAN;
  float linearDecay_ = 1.f, angularDecay_ = 1.f;
  // Kinematic motion requested for the next step.
  bool hasMoveTarget_ = false;
  Vec3 moveStartPosition_, moveTargetPosition_;
  Quat moveStartRotation_, moveTargetRotation_;
};

}  // namespace rl

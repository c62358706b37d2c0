#pragma once
// Physics: the rigid-body simulation of one Game, over Bullet.
//
// One per game: physicsOf(game) makes it on first use (RigidBody, Collider and
// ConfigurableJoint do so themselves). It steps once per engine fixed step in
// fixedStep(dt), after the behaviours' fixedUpdate(), and delivers trigger and
// collision events in afterFixedStep().
//
// Sub-steps. Each step is integrated as subSteps() equal sub-steps (default 4
// of 1/200 s at the engine's 0.02 s; at 6, Bullet's step cost about a third
// more and the bikes rode the same). The game sees one step: forces it adds
// act over the whole step, events and transforms are updated once. Sub-steps
// keep joints and contacts stiff; a body's turn is exact at any count (Bullet
// alone cuts a turn above pi/4 rad per integration step, and the layer turns
// such bodies exactly), so wheels rolling at up to 170 rad/s (195 km/h on
// 0.32 m wheels) and spinning at 400 rad/s in the air show their real spin.
// Why 4: see the physics section of docs/architecture.md. The tests
// measure it; bench_physics measures the cost.
//
// Determinism: the same inputs in the same order give the same results.
//
// Events. Trigger overlaps and collision contacts are compared step to step
// (a contact at any sub-step counts); enter and exit go, after the step, to
// every behaviour of both colliders' objects (and of their bodies' objects),
// enabled or not, in a fixed order. A collider that is disabled or destroyed
// leaves its pairs without an exit event.
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/system.h"
#include "engine/math/vector.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/raycast_hit.h"

class btCollisionObject;
class btRigidBody;

namespace rl {

class BulletWorld;
class Collider;
class CompoundShapes;
class ConfigurableJoint;
class ContactRules;
class ContactTracker;
class Game;
class RigidBody;

class Physics : public System {
 public:
  explicit Physics(Game& game);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  Game& game() const { return game_; }

  // ---- settings ---------------------------------------------------------------------------------
  /// Default (0, -9.81, 0).
  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 gravity);
  /// Sub-steps per step unless setSubSteps says otherwise.
  static constexpr int kDefaultSubSteps = 4;
  int subSteps() const { return subSteps_; }
  void setSubSteps(int subSteps);
  /// The material of colliders that have none.
  const std::shared_ptr<PhysicMaterial>& defaultMaterial() const { return defaultMaterial_; }

  // ---- queries ----------------------------------------------------------------------------------
  /// Closest hit of a ray from `origin` along `direction` (any length, normalised here), up to
  /// maxDistance (INFINITY: unlimited). A ray starting inside a solid convex collider does not
  /// hit that collider. Disabled colliders and inactive objects are never hit.
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = INFINITY,
               LayerMask layers = kDefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::Ignore);
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               LayerMask layers = kDefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::Ignore) {
    return raycast(origin, direction, hit, maxDistance, layers, triggers);
  }
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
               LayerMask layers = kDefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::Ignore);
  /// Every hit along the ray, nearest first.
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                     LayerMask layers = kDefaultRaycastLayers,
                                     TriggerQuery triggers = TriggerQuery::Ignore);

  // ---- collision filtering ----------------------------------------------------------------------
  /// Makes two colliders pass through each other (or collide again); triggers stop reporting them.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnoringCollision(const Collider& a, const Collider& b) const;
  bool ignoresAnyColliderPair() const { return ignoredPairCount_ != 0; }
  void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool isIgnoringLayerCollision(int layerA, int layerB) const;

  // ---- stepping ---------------------------------------------------------------------------------
  void fixedStep(float dt) override;
  void afterFixedStep() override;
  /// Steps completed so far.
  uint64_t stepCount() const { return stepCount_; }
  /// Real seconds spent inside Bullet's own world steps so far: what the simulation itself
  /// costs, apart from the layer and the game around it (read by the benchmarks). A steady
  /// clock, read twice a sub-step: a thread CPU clock costs a system call each time.
  double bulletSeconds() const { return bulletSeconds_; }

 private:
  friend class Collider;
  friend class RigidBody;
  friend class ConfigurableJoint;
  friend class ContactRules;

  // Registration, called by the components' lifecycle.
  void add(RigidBody& body);
  void remove(RigidBody& body);
  void add(Collider& collider);
  void remove(Collider& collider);
  void add(ConfigurableJoint& joint);
  void remove(ConfigurableJoint& joint);
  void structureChanged() { structureDirty_ = true; }
  /// Takes a collider out of its body, static object or trigger object (not out of the registry).
  void unplace(Collider& collider);
  void place(Collider& collider, int placement, RigidBody* body);
  void removeFromWorld(RigidBody& body);
  void addToWorld(RigidBody& body);
  void destroyJointsOf(const RigidBody& body);
  /// The Bullet object a placed collider is part of: its body's, or its own; nullptr if unplaced.
  static btCollisionObject* objectOf(const Collider& collider);
  /// Brings the broadphase pair of two colliders' objects in line with the ignore rules at once.
  void refreshPair(const Collider& a, const Collider& b);
  BulletWorld& world() { return *world_; }
  CompoundShapes& compoundShapes() { return *compoundShapes_; }

  // The step, in order.
  void syncStructure();
  void attachColliders();
  void syncJoints();
  void syncPosesFromGame();
  void runSubStep(int index, float h);
  void syncPosesToGame();
  void deliver();

  Game& game_;
  std::unique_ptr<ContactRules> rules_;
  std::unique_ptr<BulletWorld> world_;
  std::unique_ptr<btRigidBody> worldAnchor_;  // fixed body for joints without a connected body
  std::unique_ptr<ContactTracker> contacts_;
  std::unique_ptr<CompoundShapes> compoundShapes_;  // the bodies' compounds, shared where alike
  std::shared_ptr<PhysicMaterial> defaultMaterial_;

  std::vector<RigidBody*> bodies_;   // registered, in hierarchy depth order after each sync
  std::vector<Collider*> colliders_; // registered, in registration order
  std::vector<ConfigurableJoint*> joints_;
  size_t ignoredPairCount_ = 0;  // pairs ever ignored and not given back, kept in the colliders
  uint32_t ignoredLayers_[32] = {};  // bit b of entry a: layers a and b do not collide
  uint32_t nextColliderId_ = 1;
  bool structureDirty_ = true;

  Vec3 gravity_{0.f, -9.81f, 0.f};
  int subSteps_ = kDefaultSubSteps;
  uint64_t stepCount_ = 0;
  double bulletSeconds_ = 0;
};

/// The Physics of `game`, made and added to the game's systems on first use.
Physics& physicsOf(Game& game);

}  // namespace rl

#pragma once
// Collider: a shape attached to a GameObject that takes part in collisions.
//
// A collider belongs to the nearest RigidBody on its own object or an ancestor
// (the "attached" body): all colliders of a body, on its object and on
// descendants without a body of their own, form one compound body whose pose
// the simulation drives. A collider with no body above it is static world
// geometry; moving its transform from game code moves it.
//
// Trigger colliders (isTrigger) detect overlaps instead of colliding and send
// onTriggerEnter/onTriggerExit to the behaviours of both objects. A trigger
// needs a RigidBody (kinematic is fine) on at least one side of the overlap.
//
// Colliders are Behaviours for their lifecycle: setEnabled(false), or
// deactivating the object, takes the collider out of the simulation and out
// of ray queries; enabling puts it back at once. Shape sizes read the
// transform's lossy scale whenever the shape is (re)built: on enable and when a
// size setter is called.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_layers.h"

#include <LinearMath/btTransform.h>

class btCollisionShape;
class btCollisionObject;

namespace rl {

class Physics;
class RigidBody;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  /// Triggers report overlaps and never push anything.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);

  /// The material for this collider's contacts; nullptr means the physics default.
  const std::shared_ptr<PhysicMaterial>& material() const { return material_; }
  void setMaterial(std::shared_ptr<PhysicMaterial> material) { material_ = std::move(material); }

  /// Layer 0..31, for ray query masks and Physics::ignoreLayerCollision.
  int layer() const { return layer_; }
  void setLayer(int layer);

  /// The body this collider moves with; nullptr for static geometry (and while not simulated).
  RigidBody* attachedRigidbody() const { return body_; }

  /// Unique within its Physics, never reused; 0 until the collider first takes part.
  uint32_t id() const { return id_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 protected:
  Collider();
  /// The shape in the collider's own axes, centred on its centre, at this world scale.
  virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const = 0;
  /// Offset of the shape's centre from the object's origin, in the object's own (scaled) space.
  virtual Vec3 shapeCenter() const { return {}; }
  /// Static triangle meshes cannot be part of a moving body.
  virtual bool staticOnly() const { return false; }
  /// Subclasses call this when a size or centre changes: the shape is rebuilt before the next step.
  void shapeChanged();

 private:
  friend class Physics;
  friend class RigidBody;
  friend class ContactRules;

  // ---- state kept by Physics and RigidBody ----
  enum class Placement {
    None,     ///< not simulated
    Static,   ///< own static collision object
    Member,   ///< child of its body's compound shape
    Trigger,  ///< own collision object without contact response, following its body if any
  };
  Physics* physics_ = nullptr;
  Placement placement_ = Placement::None;
  uint32_t id_ = 0;
  // Shared with the compound of the body it was last a member of, which may outlive it briefly.
  std::shared_ptr<btCollisionShape> shape_;
  /// Own collision object of a static collider or of a trigger; unused for a body's solid member.
  std::unique_ptr<btCollisionObject> standalone_;
  RigidBody* body_ = nullptr;
  /// Pose of the shape (with its centre) relative to the attached body's object, unscaled.
  Vec3 poseInBodyPosition_;
  Quat poseInBodyRotation_;
  uint64_t seenPoseVersion_ = 0;
  bool shapeDirty_ = true;
  bool registered_ = false;
  bool warnedStaticOnly_ = false;
  /// Ids of the colliders this one is ignoring (Physics::ignoreCollision), unordered. Read for
  /// every contact of every sub-step: most colliders have none, a bike's a handful, so a scan
  /// of the shorter of two such lists is the whole lookup.
  std::vector<uint32_t> ignoredIds_;

  void rebuildShape();
  /// Recomputes the pose relative to the attached body's object; true when it changed.
  bool updatePoseInBody();
  /// World transform of the shape of a static collider or a trigger.
  btTransform worldShapeTransform() const;

  std::shared_ptr<PhysicMaterial> material_;
  int layer_ = kDefaultLayer;
  bool isTrigger_ = false;
};

}  // namespace rl

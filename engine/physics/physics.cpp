/*
 * Keeps the game's bodies, colliders and joints matched with a Bullet world and steps that world.
 * Adding a component only records it; the next fixedStep places colliders, builds bodies and
 * creates joints, in that order, since each stage relies on the one before. The step then reads
 * poses changed by the game, runs the sub-steps and writes the results back to the transforms.
 * Contacts sampled in the sub-steps become events, which afterFixedStep delivers to behaviours.
 * Components are held by plain pointers, so each must be removed before it dies, unless the
 * destructor here has already cut its link.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/core/game.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/compound_shapes.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/contact_rules.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/rigid_body.h"

namespace rl {

// The system is created on first use, so a game that never asks for physics does not carry a
// Bullet world.
Physics& physicsOf(Game& game) {
  if (Physics* physics = game.system<Physics>()) return *physics;
  return game.addSystem(std::make_unique<Physics>(game));
}

RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// The world and the contact tracker take a reference to the rules, so the rules must be built
// first; the order of the members in the class decides that, not the order of this list.
Physics::Physics(Game& game)
    : game_(game),
      rules_(std::make_unique<ContactRules>(*this)),
      world_(std::make_unique<BulletWorld>(*rules_)),
      contacts_(std::make_unique<ContactTracker>(*rules_)),
      compoundShapes_(std::make_unique<CompoundShapes>()),
      defaultMaterial_(std::make_shared<PhysicMaterial>()) {
  world_->dynamics().setGravity(toBt(gravity_));
  // Zero mass makes the anchor a static body. Joints get it through createConstraints as their
  // fixed side.
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, nullptr);
  worldAnchor_ = std::make_unique<btRigidBody>(info);
}

Physics::~Physics() {
  // Components may outlive their Physics when a game shuts down: cut every link first.
  for (ConfigurableJoint* joint : joints_) {
    // Joints go before the bodies, because a Bullet constraint refers to both bodies it connects.
    joint->destroyConstraints();
    joint->physics_ = nullptr;
    joint->registered_ = false;
  }
  for (Collider* collider : colliders_) {
    // Colliders go while the bodies are still linked, because unplace edits the lists of the body
    // that holds the collider.
    unplace(*collider);
    collider->physics_ = nullptr;
    collider->registered_ = false;
  }
  for (RigidBody* body : bodies_) {
    removeFromWorld(*body);
    body->physics_ = nullptr;
    body->registered_ = false;
  }
}

void Physics::setGravity(Vec3 gravity) {
  gravity_ = gravity;
  world_->dynamics().setGravity(toBt(gravity));
  // Bullet passes new gravity on only to bodies that are awake and have not opted out of world
  // gravity, so every registered body has its settings applied again here.
  for (RigidBody* body : bodies_) body->applyBulletFlags();
}

void Physics::setSubSteps(int subSteps) {
  // fixedStep divides the step by this count, and with none of them nothing would be simulated.
  assert(subSteps >= 1);
  subSteps_ = subSteps;
}

// ---- registration -------------------------------------------------------------------------------

void Physics::add(RigidBody& body) {
  if (body.registered_) return;
  body.registered_ = true;
  // Makes syncStructure build the body's shape before the body first enters the world.
  body.shapeDirty_ = true;
  bodies_.push_back(&body);
  structureChanged();
}

void Physics::remove(RigidBody& body) {
  if (!body.registered_) return;
  destroyJointsOf(body);
  removeFromWorld(body);
  // The members stay registered without a placement. attachColliders leaves them out while it
  // still finds this unregistered body above them, and makes them static or gives them to another
  // body once it does not.
  for (Collider* c : body.members_) c->placement_ = Collider::Placement::None, c->body_ = nullptr;
  for (Collider* c : body.triggers_) unplace(*c);
  body.members_.clear();
  body.triggers_.clear();
  std::erase(bodies_, &body);
  body.registered_ = false;
  structureChanged();
}

void Physics::add(Collider& collider) {
  if (collider.registered_) return;
  // An id is given once and survives removal, so ignore lists, which store ids, still hold when
  // the collider is enabled again. Zero means that none has been given yet.
  if (collider.id_ == 0) collider.id_ = nextColliderId_++;
  collider.registered_ = true;
  colliders_.push_back(&collider);
  structureChanged();
}

void Physics::remove(Collider& collider) {
  if (!collider.registered_) return;
  unplace(collider);
  contacts_->forget(collider);
  std::erase(colliders_, &collider);
  collider.registered_ = false;
  structureChanged();
}

void Physics::add(ConfigurableJoint& joint) {
  if (joint.registered_) return;
  joint.registered_ = true;
  joints_.push_back(&joint);
  structureChanged();
}

void Physics::remove(ConfigurableJoint& joint) {
  if (!joint.registered_) return;
  // Destroying the constraints completes the removal, so no structure sync is asked for.
  joint.destroyConstraints();
  std::erase(joints_, &joint);
  joint.registered_ = false;
}

void Physics::destroyJointsOf(const RigidBody& body) {
  for (ConfigurableJoint* joint : joints_)
    if (joint->constrainedOwn_ == &body || joint->constrainedConnected_ == &body) {
      // The test uses the bodies the constraints were built with, which may differ from those the
      // joint names now. The joint stays registered, so syncJoints can build it again.
      joint->destroyConstraints();
      structureChanged();
    }
}

void Physics::removeFromWorld(RigidBody& body) {
  // Lets syncStructure call this without checking whether the body was ever added.
  if (!body.inWorld_) return;
  world_->dynamics().removeRigidBody(body.body_.get());
  body.inWorld_ = false;
}

void Physics::addToWorld(RigidBody& body) {
  if (body.inWorld_) return;
  // Flags come first, because addRigidBody reads them to choose the body's collision filter and to
  // decide whether world gravity applies.
  body.applyBulletFlags();
  world_->dynamics().addRigidBody(body.body_.get());
  // A body without colliders (a bike's suspension slider) touches nothing and no ray: out of
  // the broadphase, it is not moved in the tree nor offered as a pair every sub-step.
  if (body.childCount() == 0) world_->leaveBroadphase(*body.body_);
  body.inWorld_ = true;
}

// ---- placing colliders --------------------------------------------------------------------------

void Physics::unplace(Collider& collider) {
  switch (collider.placement_) {
    case Collider::Placement::None: break;
    case Collider::Placement::Member:
      // The body's compound still holds the shape until its rebuild, which runs before Bullet
      // uses the compound again; forgetting the child keeps contacts from naming this collider.
      if (RigidBody* body = collider.body_) {
        body->forgetChild(collider);
        std::erase(body->members_, &collider);
        body->shapeDirty_ = true;
      }
      collider.shape_.reset();
      // With its shape gone, the collider gets a new one in the next place(). The standalone cases
      // below keep theirs for reuse.
      collider.shapeDirty_ = true;
      break;
    case Collider::Placement::Static:
    case Collider::Placement::Trigger:
      // The object must leave the world before it is destroyed, because Bullet holds a plain
      // pointer to it.
      world_->dynamics().removeCollisionObject(collider.standalone_.get());
      collider.standalone_.reset();
      if (RigidBody* body = collider.body_) std::erase(body->triggers_, &collider);
      break;
  }
  collider.placement_ = Collider::Placement::None;
  collider.body_ = nullptr;
}

// Expects a collider that is not placed; attachColliders calls unplace first. The int carries a
// Collider::Placement value.
void Physics::place(Collider& collider, int placement, RigidBody* body) {
  const auto where = static_cast<Collider::Placement>(placement);
  if (where == Collider::Placement::None) return;
  if (!collider.shape_ || collider.shapeDirty_) collider.rebuildShape();
  collider.placement_ = where;
  collider.body_ = body;
  // Marks the current pose as seen, so syncPosesFromGame skips this collider until its transform
  // changes again.
  collider.seenPoseVersion_ = collider.transform().poseVersion();
  if (body) collider.updatePoseInBody();
  // A member gets no collision object of its own: its shape joins the body's compound when the
  // body rebuilds.
  if (where == Collider::Placement::Member) {
    body->members_.push_back(&collider);
    body->shapeDirty_ = true;
    return;
  }
  collider.standalone_ = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *collider.standalone_;
  object.setCollisionShape(collider.shape_.get());
  object.setUserPointer(&collider);
  object.setUserIndex(kColliderTag);
  if (where == Collider::Placement::Trigger) {
    // A trigger on a body is moved in every sub-step, hence kinematic; one without a body stays
    // put and is static.
    object.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             (body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    // Bullet skips a pair when both objects are inactive. A trigger that never sleeps still
    // notices a sleeping body inside it.
    object.setActivationState(DISABLE_DEACTIVATION);
    if (body) body->triggers_.push_back(&collider);
  } else {
    object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Always asleep, so a sleeping body resting on it costs no narrow phase work.
    object.setActivationState(ISLAND_SLEEPING);
  }
  // The pose must be set before the object is added, because Bullet computes its broadphase bounds
  // at that moment.
  object.setWorldTransform(collider.worldShapeTransform());
  world_->dynamics().addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// ---- structure ----------------------------------------------------------------------------------

void Physics::syncStructure() {
  if (!structureDirty_) return;
  // Cleared before the work, so that if the flag is set again during the sync, the next step runs
  // another one.
  structureDirty_ = false;
  // Runs before the loop over the bodies, because placing or unplacing a member marks its body's
  // shape dirty.
  attachColliders();
  for (RigidBody* body : bodies_) {
    if (body->shapeDirty_) {
      const bool wasInWorld = body->inWorld_;
      // Only a body that is not in the world takes its pose from the transform here; one already
      // simulated keeps its Bullet pose through the rebuild.
      if (!wasInWorld) body->pullPoseFromTransform();
      removeFromWorld(*body);
      body->rebuildShape();
    } else if (!body->inWorld_) {
      body->pullPoseFromTransform();
    }
    addToWorld(*body);
    body->depth_ = 0;
    // Counts all ancestors, not only those with bodies: a body on a grandchild of a root object
    // has depth 2.
    for (Transform* t = body->transform().parent(); t; t = t->parent()) ++body->depth_;
  }
  // Parents come before children, so syncPosesToGame writes a child's pose after its parent's,
  // whose change would otherwise carry the child along. Equal depths keep their order.
  std::stable_sort(bodies_.begin(), bodies_.end(),
                   [](const RigidBody* a, const RigidBody* b) { return a->depth_ < b->depth_; });
  syncJoints();
}

void Physics::attachColliders() {
  using Placement = Collider::Placement;
  for (Collider* collider : colliders_) {
    RigidBody* body = collider->gameObject().getComponentInParent<RigidBody>();
    Placement want = Placement::Static;
    if (body && !body->registered_) {
      want = Placement::None;  // its body is switched off
    } else if (body && collider->staticOnly()) {
      // Tested before isTrigger, so a static-only collider under a body is left out even when it
      // is a trigger.
      want = Placement::None;
      if (!collider->warnedStaticOnly_) {
        game_.log().error("physics: a mesh collider on '{}' lies under a rigid body and is left out",
                          collider->gameObject().name());
        collider->warnedStaticOnly_ = true;
      }
    } else if (collider->isTrigger()) {
      want = Placement::Trigger;
    } else if (body) {
      want = Placement::Member;
    }
    // An unplaced collider has a null body_, so without this the comparison below would fail at
    // every sync and the collider would be handled again.
    if (want == Placement::None) body = nullptr;
    if (want == collider->placement_ && body == collider->body_ && !collider->shapeDirty_) continue;
    unplace(*collider);
    place(*collider, static_cast<int>(want), body);
  }
}

void Physics::syncJoints() {
  for (ConfigurableJoint* joint : joints_) {
    const bool can = joint->canSimulate();
    const bool sameBodies =
        joint->constrainedOwn_ == joint->ownBody() && joint->constrainedConnected_ == joint->connectedBody();
    // A joint whose bodies were swapped is torn down here and built again below within the same
    // sync.
    if (joint->inWorld_ && (!can || !sameBodies)) joint->destroyConstraints();
    if (can && !joint->inWorld_) {
      // The reference is taken only when there is none, so constraints built again later keep the
      // first one.
      if (!joint->referenceTaken_) joint->takeReference();
      joint->createConstraints(*worldAnchor_);
    }
  }
}

// ---- the step -----------------------------------------------------------------------------------

void Physics::fixedStep(float dt) {
  // Structure comes before poses, since the pose sync relies on the placements and standalone
  // objects made here.
  syncStructure();
  syncPosesFromGame();
  // A step of 0.02 s with 4 sub-steps gives h = 0.005 s.
  const float h = dt / static_cast<float>(subSteps_);
  for (ConfigurableJoint* joint : joints_)
    if (joint->inWorld_) joint->applyToConstraints(h);
  contacts_->beginStep();
  for (int i = 0; i < subSteps_; ++i) runSubStep(i, h);
  for (RigidBody* body : bodies_) {
    body->clampAngularVelocity();
    // Forces are cleared only after the last sub-step, because each sub-step applies them again
    // for its own share of the step.
    body->clearStepForces();
  }
  for (ConfigurableJoint* joint : joints_)
    if (joint->inWorld_) joint->project();
  syncPosesToGame();
  contacts_->endStep();
  ++stepCount_;
}

void Physics::syncPosesFromGame() {
  for (RigidBody* body : bodies_)
    if (body->transform().poseVersion() != body->seenPoseVersion_) body->pullPoseFromTransform();
  for (Collider* collider : colliders_) {
    if (collider->placement_ == Collider::Placement::None) continue;
    const uint64_t version = collider->transform().poseVersion();
    if (version == collider->seenPoseVersion_) continue;
    collider->seenPoseVersion_ = version;
    if (RigidBody* body = collider->body_) {
      // The pose in the body is updated for triggers too, as their world pose follows from it in
      // runSubStep; only a member goes on to change the compound.
      if (collider->updatePoseInBody() && collider->placement_ == Collider::Placement::Member)
        body->updateMemberPose(*collider);
    } else {
      collider->standalone_->setWorldTransform(collider->worldShapeTransform());
      // Refreshes the bounds at once, so the broadphase knows the new place without waiting for a
      // step.
      world_->dynamics().updateSingleAabb(collider->standalone_.get());
    }
  }
}

void Physics::runSubStep(int index, float h) {
  // With 4 sub-steps this runs 0.25, 0.5, 0.75, 1, so a kinematic body reaches its goal exactly in
  // the last one.
  const float progress = static_cast<float>(index + 1) / static_cast<float>(subSteps_);
  for (RigidBody* body : bodies_) {
    if (body->isKinematic_) body->advanceKinematicMove(progress);
    else body->applyStepForces(h);
    // Taken after the forces but before Bullet solves contacts, so it still holds the speed of
    // approach.
    body->subStepStartVelocity_ = body->velocity();
    // Bullet does not carry triggers along with the body, since they are separate objects. They
    // get the pose the body has at the start of the sub-step.
    for (Collider* trigger : body->triggers_) trigger->standalone_->setWorldTransform(trigger->worldShapeTransform());
  }
  const auto start = std::chrono::steady_clock::now();
  world_->step(h);
  // Adds up the time of Bullet's step alone; moving triggers and sampling contacts are not
  // counted.
  bulletSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Sampling after every sub-step catches a touch that ends before the whole step does.
  contacts_->sample(world_->dispatcher());
}

void Physics::syncPosesToGame() {
  for (RigidBody* body : bodies_) body->pushPoseToTransform();
}

// ---- events -------------------------------------------------------------------------------------

namespace {

// The objects whose behaviours hear about a collider: its own and its body's.
void forEachListener(Collider& collider, auto&& call) {
  GameObject& own = collider.gameObject();
  auto notify = [&](GameObject& object) {
    if (object.destroyRequested() || !object.activeInHierarchy()) return;
    for (Behaviour* behaviour : object.getComponents<Behaviour>())
      if (!behaviour->destroyRequested()) call(*behaviour);
  };
  notify(own);
  // Skipped when the body sits on the collider's own object, whose behaviours would otherwise be
  // called twice.
  if (RigidBody* body = collider.attachedRigidbody())
    if (&body->gameObject() != &own) notify(body->gameObject());
}

// The pair is stored from A's side, so B gets the signs flipped: if B moves at (0, −3, 0) relative
// to A, side A reads −3 and side B reads +3. The normal points towards thisCollider on both sides.
// Both colliders must still exist.
Collision collisionFor(const ContactTracker::Pair& pair, bool sideA) {
  Collision c;
  c.thisCollider = sideA ? pair.a.get() : pair.b.get();
  c.collider = sideA ? pair.b.get() : pair.a.get();
  c.rigidbody = c.collider->attachedRigidbody();
  c.relativeVelocity = sideA ? pair.velocityOfBMinusA : -pair.velocityOfBMinusA;
  c.impulse = sideA ? pair.impulseOnA : -pair.impulseOnA;
  for (const ContactTracker::Contact& k : pair.contacts)
    c.contacts.push_back({sideA ? k.pointOnB : k.pointOnA, sideA ? k.normalOnB : -k.normalOnB,
                          k.separation, c.thisCollider, c.collider});
  return c;
}

}  // namespace

void Physics::afterFixedStep() { deliver(); }

void Physics::deliver() {
  for (const ContactTracker::Event& event : contacts_->takeEvents()) {
    const ContactTracker::Pair& pair = event.pair;
    for (bool sideA : {true, false}) {
      Collider* self = sideA ? pair.a.get() : pair.b.get();
      Collider* other = sideA ? pair.b.get() : pair.a.get();
      // Checked again for each side and event, because a callback just made may have destroyed
      // either collider.
      if (!self || !other || self->destroyRequested() || other->destroyRequested()) continue;
      const bool enter = event.change == ContactTracker::Change::Enter;
      if (pair.trigger) {
        forEachListener(*self, [&](Behaviour& b) { enter ? b.onTriggerEnter(*other) : b.onTriggerExit(*other); });
      } else {
        const Collision collision = collisionFor(pair, sideA);
        forEachListener(*self, [&](Behaviour& b) {
          enter ? b.onCollisionEnter(collision) : b.onCollisionExit(collision);
        });
      }
    }
  }
}

// ---- filtering ----------------------------------------------------------------------------------

namespace {

bool contains(const std::vector<uint32_t>& ids, uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  // Ids are given on first registration; a collider not yet enabled gets its id now.
  for (Collider* c : {&a, &b})
    if (c->id_ == 0) c->id_ = nextColliderId_++;
  // Both lists always change together, so looking in one is enough. Repeating a call changes
  // nothing, and the count goes up once per pair, even for a collider paired with itself.
  if (contains(a.ignoredIds_, b.id_) != ignore) {
    if (ignore) {
      a.ignoredIds_.push_back(b.id_);
      if (&b != &a) b.ignoredIds_.push_back(a.id_);
      ++ignoredPairCount_;
    } else {
      std::erase(a.ignoredIds_, b.id_);
      std::erase(b.ignoredIds_, a.id_);
      --ignoredPairCount_;
    }
  }
  refreshPair(a, b);
}

btCollisionObject* Physics::objectOf(const Collider& collider) {
  switch (collider.placement_) {
    case Collider::Placement::None: return nullptr;
    // All members of a body share its single Bullet object, so different colliders can give the
    // same result.
    case Collider::Placement::Member: return collider.body_ ? collider.body_->body_.get() : nullptr;
    case Collider::Placement::Static:
    case Collider::Placement::Trigger: return collider.standalone_.get();
  }
  return nullptr;
}

void Physics::refreshPair(const Collider& a, const Collider& b) {
  // Bullet asks the pair filter only when it finds a new overlap; a pair that became wholly
  // ignored leaves the pair cache here, and one no longer ignored joins it while the two overlap.
  btCollisionObject* objectA = objectOf(a);
  btCollisionObject* objectB = objectOf(b);
  // Two members of one body share an object and can form no pair; an unplaced collider has no
  // object at all.
  if (!objectA || !objectB || objectA == objectB) return;
  btBroadphaseProxy* proxyA = objectA->getBroadphaseHandle();
  btBroadphaseProxy* proxyB = objectB->getBroadphaseHandle();
  // The handle is null while an object is outside the broadphase, as a body without colliders is.
  if (!proxyA || !proxyB) return;
  if (!rules_->admits(*objectA, *objectB)) world_->forgetPair(*proxyA, *proxyB);
  else world_->findPairIfOverlapping(*proxyA, *proxyB);
}

bool Physics::isIgnoringCollision(const Collider& a, const Collider& b) const {
  if (a.ignoredIds_.empty() || b.ignoredIds_.empty()) return false;
  // Entries are mutual, so the shorter list answers for both: ground ignoring 200 colliders
  // against a crate ignoring one takes a single comparison.
  return a.ignoredIds_.size() <= b.ignoredIds_.size() ? contains(a.ignoredIds_, b.id_) : contains(b.ignoredIds_, a.id_);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
  assert(layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32);
  if (ignore) {
    // Each layer has a 32-bit mask and the table is kept symmetric: ignoring layers 3 and 8 sets
    // bit 8 in entry 3 and bit 3 in entry 8.
    ignoredLayers_[layerA] |= layerBit(layerB);
    ignoredLayers_[layerB] |= layerBit(layerA);
  } else {
    ignoredLayers_[layerA] &= ~layerBit(layerB);
    ignoredLayers_[layerB] &= ~layerBit(layerA);
  }
}

bool Physics::isIgnoringLayerCollision(int layerA, int layerB) const {
  // One lookup is enough because ignoreLayerCollision writes both directions.
  return (ignoredLayers_[layerA] & layerBit(layerB)) != 0;
}

}  // namespace rl

#include "game/rider/crash/moto_ragdoll_joint_imitation.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game.h"
#include "engine/net/network_object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/moto_controller.h"
#include "game/rider/crash/moto_ragdoll_joint_config.h"
#include "game/rider/crash/rider_model.h"

namespace rl {

namespace {

constexpr const char* kHipsBone = "mixamorig:Hips";

/// Every node of the tree under `root`, root first, depth-first.
std::vector<Transform*> nodesOf(GameObject& root) { return root.getComponentsInChildren<Transform>(true); }

}  // namespace

void MotoRagdollJointImitation::start() {
  // A networked ragdoll learns whose it is from its spawn.
  if (auto* object = gameObject().getComponent<NetworkObject>(); object && object->isSpawned())
    OwnerClientId = object->ownerClientId();
  findBike();
  standWhereTheRiderSat();
  populate();
  attachFollowers();
}

void MotoRagdollJointImitation::takeTheRidersPlace() {
  findBike();
  standWhereTheRiderSat();
  CopyInitialPositions();
}

void MotoRagdollJointImitation::findBike() {
  // A ragdoll thrown by a crash knows its bike. One made otherwise (a
  // networked ragdoll) looks it up by owner: several bikes may match while a
  // player's old bike is being replaced; the newest (last found) is the one
  // that crashed.
  if (!motoController)
    for (MotoController* bike : game().findAll<MotoController>(true))
      if (bike->ownerClientId() == OwnerClientId) motoController = bike;
  if (motoController) CharacterCopyPosition = riderModelOf(motoController->gameObject());
}

void MotoRagdollJointImitation::standWhereTheRiderSat() {
  if (!CharacterCopyPosition || !motoController) return;
  const Transform& rider = CharacterCopyPosition->transform();
  const float bodyHeight = motoController->transform().position().y;
  transform().setPositionAndRotation({rider.position().x, bodyHeight, rider.position().z}, rider.rotation());
}

void MotoRagdollJointImitation::populate() {
  if (CharacterCopyAnimations) animRoot = CharacterCopyAnimations->transform().find(kHipsBone);
  if (animRoot)
    for (Transform* bone : nodesOf(animRoot->gameObject()))
      if (bone->gameObject().compareTag(limbTag)) allAnimTrans.emplace_back(bone);

  const Vec3 launch = motoController && motoController->rb
                          ? motoController->rb->velocity() * launchVelocityMultiplier
                          : Vec3{};
  for (Transform* node : nodesOf(gameObject())) {
    ConfigurableJoint* joint = node->gameObject().getComponent<ConfigurableJoint>();
    if (!joint) continue;
    confJoints.emplace_back(joint);
    // Projection pulls a joint that the solver let drift apart back together,
    // so a hard landing cannot tear the ragdoll.
    joint->setProjectionMode(JointProjectionMode::PositionAndRotation);
    joint->setProjectionDistance(5);
    joint->setProjectionAngle(5);
    if (RigidBody* body = node->gameObject().getComponent<RigidBody>()) {
      body->setSolverIterations(4);
      body->setMass(static_cast<float>(bodyPartMass));
      body->setVelocity(launch);
      body->setMaxAngularVelocity(INFINITY);
    }
  }
}

void MotoRagdollJointImitation::attachFollowers() {
  for (const Ref<ConfigurableJoint>& joint : confJoints) {
    GameObject& node = joint->gameObject();
    auto& follower = node.addComponent<MotoRagdollJointConfig>();
    if (RigidBody* connected = joint->connectedBody())
      connected->setCollisionDetection(CollisionDetection::Continuous);
    for (const Ref<Transform>& bone : allAnimTrans) {
      if (bone->gameObject().name() != node.name()) continue;
      follower.torqueForce = Stiffness;
      follower.angularDamping = jointAngularDamping;
      follower.target = bone;
    }
  }
}

void MotoRagdollJointImitation::CopyInitialPositions() {
  // A rider nobody watched may be unposed: his pose comes first.
  if (CharacterCopyPosition)
    for (Animator* animator : CharacterCopyPosition->getComponentsInChildren<Animator>(true)) animator->poseNow();
  std::vector<Transform*> riderNodes = CharacterCopyPosition ? nodesOf(*CharacterCopyPosition) : std::vector<Transform*>{};
  std::vector<Transform*> copyNodes =
      CharacterCopyAnimations ? nodesOf(*CharacterCopyAnimations) : std::vector<Transform*>{};
  const std::vector<Transform*> ragdollNodes = nodesOf(gameObject());

  // The ragdoll takes the rider's pose...
  for (Transform* node : ragdollNodes) {
    const GameObject& object = node->gameObject();
    if (!object.getComponent<ConfigurableJoint>() && object.name() != kHipsBone) continue;
    for (Transform* riderNode : riderNodes)
      if (riderNode->gameObject().name() == object.name()) node->setLocalRotation(riderNode->localRotation());
  }
  // ...and the animated copy starts from the ragdoll's pose.
  for (Transform* node : ragdollNodes) {
    if (!node->gameObject().getComponent<ConfigurableJoint>()) continue;
    for (Transform* copyNode : copyNodes)
      if (copyNode->gameObject().name() == node->gameObject().name()) copyNode->setLocalRotation(node->localRotation());
  }
}

}  // namespace rl

#include "game/content/ragdoll/ragdoll_template.h"

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/core/game.h"
#include "engine/net/network_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/camera/camera_holder.h"
#include "game/content/ragdoll/thrown_poses.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "game/rider/crash/ragdoll_camera_follow.h"
#include "game/rider/crash/thrown_pose.h"

namespace rl {

namespace {

enum class Shape { Box, Sphere, CapsuleX, CapsuleY };

/// Angular limits in degrees about the joint's x, y and z axes (the bone's own axes).
struct Limits {
  float lowX, highX, y, z;
};

/// One body of the ragdoll. Bones stand in the bind pose (T-pose facing +Z,
/// +X to the rider's right) with no rotation of their own, so a bone's local
/// rotation is also its turn from the bind pose, for the rider's bones, the
/// ragdoll's joints and the animated copy alike.
struct Part {
  const char* bone;
  const char* parent;  // nullptr: the hips, the one body without a joint
  Vec3 position;       // local, from the parent bone
  Shape shape;
  Vec3 size;           // box size; x: radius and y: total height of capsules and spheres
  Vec3 center;         // of the shape, in the bone's frame
  Limits limits;
  Color color;
};

const Color kJacket{0.12f, 0.28f, 0.62f, 1};
const Color kTrousers{0.16f, 0.16f, 0.18f, 1};
const Color kSkin{0.85f, 0.66f, 0.52f, 1};
const Color kHelmet{0.78f, 0.12f, 0.10f, 1};

// Hips sit high enough that the hanging legs of the bind pose clear the ground
// under the bike body for the frame or two before the rider's pose arrives.
const std::vector<Part>& parts() {
  static const std::vector<Part> table = {
      {"mixamorig:Hips", nullptr, {0, 0.95f, 0}, Shape::Box, {0.32f, 0.2f, 0.2f}, {0, 0.02f, 0}, {}, kTrousers},
      {"mixamorig:Spine", "mixamorig:Hips", {0, 0.1f, 0}, Shape::Box, {0.36f, 0.44f, 0.22f}, {0, 0.22f, 0},
       {-35, 50, 30, 30}, kJacket},
      {"mixamorig:Head", "mixamorig:Spine", {0, 0.5f, 0}, Shape::Sphere, {0.12f, 0, 0}, {0, 0.1f, 0.01f},
       {-40, 40, 45, 30}, kHelmet},
      {"mixamorig:LeftArm", "mixamorig:Spine", {-0.21f, 0.4f, 0}, Shape::CapsuleX, {0.055f, 0.3f, 0},
       {-0.14f, 0, 0}, {-80, 80, 85, 85}, kJacket},
      {"mixamorig:LeftForeArm", "mixamorig:LeftArm", {-0.28f, 0, 0}, Shape::CapsuleX, {0.05f, 0.32f, 0},
       {-0.15f, 0, 0}, {-25, 25, 85, 15}, kSkin},
      {"mixamorig:RightArm", "mixamorig:Spine", {0.21f, 0.4f, 0}, Shape::CapsuleX, {0.055f, 0.3f, 0},
       {0.14f, 0, 0}, {-80, 80, 85, 85}, kJacket},
      {"mixamorig:RightForeArm", "mixamorig:RightArm", {0.28f, 0, 0}, Shape::CapsuleX, {0.05f, 0.32f, 0},
       {0.15f, 0, 0}, {-25, 25, 85, 15}, kSkin},
      {"mixamorig:LeftUpLeg", "mixamorig:Hips", {-0.1f, -0.05f, 0}, Shape::CapsuleY, {0.075f, 0.44f, 0},
       {0, -0.21f, 0}, {-110, 110, 30, 45}, kTrousers},
      {"mixamorig:LeftLeg", "mixamorig:LeftUpLeg", {0, -0.42f, 0}, Shape::CapsuleY, {0.06f, 0.44f, 0},
       {0, -0.2f, 0.02f}, {-140, 140, 10, 10}, kTrousers},
      {"mixamorig:RightUpLeg", "mixamorig:Hips", {0.1f, -0.05f, 0}, Shape::CapsuleY, {0.075f, 0.44f, 0},
       {0, -0.21f, 0}, {-110, 110, 30, 45}, kTrousers},
      {"mixamorig:RightLeg", "mixamorig:RightUpLeg", {0, -0.42f, 0}, Shape::CapsuleY, {0.06f, 0.44f, 0},
       {0, -0.2f, 0.02f}, {-140, 140, 10, 10}, kTrousers},
  };
  return table;
}

Transform* boneIn(Transform& root, const char* name) {
  for (Transform* node : root.gameObject().getComponentsInChildren<Transform>(true))
    if (node->gameObject().name() == name) return node;
  return nullptr;
}

// The ragdoll's colliders are on the layer ray queries leave out: the bikes'
// ground probes and the follow camera look through a thrown rider.
void addShape(GameObject& bone, const Part& part) {
  switch (part.shape) {
    case Shape::Box: {
      auto& box = bone.addComponent<BoxCollider>();
      box.setSize(part.size);
      box.setCenter(part.center);
      break;
    }
    case Shape::Sphere: {
      auto& sphere = bone.addComponent<SphereCollider>();
      sphere.setRadius(part.size.x);
      sphere.setCenter(part.center);
      break;
    }
    case Shape::CapsuleX:
    case Shape::CapsuleY: {
      auto& capsule = bone.addComponent<CapsuleCollider>();
      capsule.setRadius(part.size.x);
      capsule.setHeight(part.size.y);
      capsule.setCenter(part.center);
      capsule.setDirection(part.shape == Shape::CapsuleX ? CapsuleCollider::Direction::X
                                                          : CapsuleCollider::Direction::Y);
      break;
    }
  }
}

void addLook(Game& game, GameObject& bone, const Part& part) {
  GameObject& look = game.create("look", &bone.transform());
  look.transform().setLocalPosition(part.center);
  MeshPtr mesh;
  switch (part.shape) {
    case Shape::Box: mesh = boxMesh(part.size); break;
    case Shape::Sphere: mesh = sphereMesh(part.size.x); break;
    case Shape::CapsuleX:
      look.transform().setLocalRotation(Quat::fromEuler(0, 0, 90));
      mesh = capsuleMesh(part.size.x, part.size.y);
      break;
    case Shape::CapsuleY: mesh = capsuleMesh(part.size.x, part.size.y); break;
  }
  look.addComponent<MeshRenderer>(mesh, std::make_shared<Material>(part.bone, part.color));
}

void addJoint(GameObject& bone, const Part& part, RigidBody& parentBody) {
  auto& joint = bone.addComponent<ConfigurableJoint>();
  joint.setConnectedBody(&parentBody);
  joint.setXMotion(ConfigurableJointMotion::Locked);
  joint.setYMotion(ConfigurableJointMotion::Locked);
  joint.setZMotion(ConfigurableJointMotion::Locked);
  joint.setAngularXMotion(ConfigurableJointMotion::Limited);
  joint.setAngularYMotion(ConfigurableJointMotion::Limited);
  joint.setAngularZMotion(ConfigurableJointMotion::Limited);
  joint.setLowAngularXLimit({.limit = part.limits.lowX});
  joint.setHighAngularXLimit({.limit = part.limits.highX});
  joint.setAngularYLimit({.limit = part.limits.y});
  joint.setAngularZLimit({.limit = part.limits.z});
}

void buildBodies(Game& game, GameObject& root) {
  for (const Part& part : parts()) {
    Transform* parent = part.parent ? boneIn(root.transform(), part.parent) : &root.transform();
    GameObject& bone = game.create(part.bone, parent);
    bone.transform().setLocalPosition(part.position);
    addShape(bone, part);
    bone.getComponent<Collider>()->setLayer(kIgnoreRaycastLayer);
    addLook(game, bone, part);
    auto& body = bone.addComponent<RigidBody>();
    body.setDrag(0.05f);
    body.setAngularDrag(0.5f);
    if (part.parent) addJoint(bone, part, *parent->gameObject().getComponent<RigidBody>());
  }
}

/// The animated copy: the same bones as plain nodes, tagged for the joints to follow.
GameObject& buildAnimatedCopy(Game& game, GameObject& root) {
  GameObject& copy = game.create("CharacterCopyAnimations", &root.transform());
  for (const Part& part : parts()) {
    Transform* parent = part.parent ? boneIn(copy.transform(), part.parent) : &copy.transform();
    GameObject& bone = game.create(part.bone, parent);
    bone.transform().setLocalPosition(part.position);
    bone.setTag("TrackedLimb");
  }
  copy.addComponent<Skeleton>("mixamorig:Hips");
  copy.addComponent<Animator>();
  auto& thrown = copy.addComponent<ThrownPose>();
  thrown.falling = thrownFallingPose();
  thrown.lying = thrownLyingPose();
  return copy;
}

/// The ragdoll's own camera, behind and above the rider, travelling with the hips.
void addCamera(Game& game, GameObject& root) {
  CameraHolder& holder = addRagdollCamera(game, root);
  holder.camera->addComponent<RagdollCameraFollow>().watched = boneIn(root.transform(), "mixamorig:Hips");
}

}  // namespace

GameObject& buildRagdoll(Game& game) {
  GameObject& root = game.create("Ragdoll");
  root.addComponent<NetworkObject>();
  auto& imitation = root.addComponent<MotoRagdollJointImitation>();
  buildBodies(game, root);
  imitation.CharacterCopyAnimations = buildAnimatedCopy(game, root);
  addCamera(game, root);
  return root;
}

}  // namespace rl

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
#include "game/camera/camera_holder.h"
#include "game/content/ragdoll/thrown_poses.h"
#include "game/content/rider/humanoid_model.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "game/rider/crash/ragdoll_camera_follow.h"
#include "game/rider/crash/thrown_pose.h"

namespace rl {

namespace {

constexpr const char* kBones = "mixamorig:";
// The joints' drives: strong enough to hold the thrown poses in the air,
// soft enough that the road wins when it stops a limb short of its pose
// (at 1000 the drives pressed the limbs into the road and the body twitched).
constexpr float kDriveSpring = 300;
constexpr float kDriveDamper = 30;

enum class Shape { Box, Sphere, CapsuleX, CapsuleY };

/// Angular limits in degrees about the joint's x, y and z axes (the bone's own axes).
struct Limits {
  float lowX, highX, y, z;
};

/// A collision shape of a body, in its bone's frame.
struct ShapeOf {
  Shape shape;
  Vec3 size;    // box size; x: radius and y: total height of capsules; x: radius of spheres
  Vec3 center;
};

/// One body of the ragdoll, on a bone of the rider's own figure. The figure
/// stands in the bind pose (T-pose facing +Z, +X to the rider's right) with
/// no rotation of its own, so a bone's local rotation is also its turn from
/// the bind pose, for the rider's bones, the ragdoll's joints and the
/// animated copy alike. The shapes wrap the figure's drawn pieces: the trunk
/// box holds the three spine pieces, the forearm capsule reaches over the
/// hand, the shin has the foot, the head sphere is the helmet.
struct Body {
  const char* bone;
  const char* parent;  // nullptr: the hips, the one body without a joint
  std::vector<ShapeOf> shapes;
  Limits limits;
};

const std::vector<Body>& bodies() {
  static const std::vector<Body> table = {
      {"Hips", nullptr, {{Shape::Box, {0.32f, 0.18f, 0.2f}, {}}}, {}},
      {"Spine", "Hips", {{Shape::Box, {0.36f, 0.42f, 0.21f}, {0, 0.19f, 0}}}, {-35, 50, 30, 30}},
      {"Head", "Spine", {{Shape::Sphere, {kHelmetRadius, 0, 0}, kHelmetCentre}}, {-40, 40, 45, 30}},
      {"LeftArm", "Spine", {{Shape::CapsuleX, {0.05f, 0.3f, 0}, {-0.15f, 0, 0}}}, {-80, 80, 85, 85}},
      {"LeftForeArm", "LeftArm", {{Shape::CapsuleX, {0.045f, 0.36f, 0}, {-0.18f, 0, 0}}}, {-25, 25, 85, 15}},
      {"RightArm", "Spine", {{Shape::CapsuleX, {0.05f, 0.3f, 0}, {0.15f, 0, 0}}}, {-80, 80, 85, 85}},
      {"RightForeArm", "RightArm", {{Shape::CapsuleX, {0.045f, 0.36f, 0}, {0.18f, 0, 0}}}, {-25, 25, 85, 15}},
      {"LeftUpLeg", "Hips", {{Shape::CapsuleY, {0.08f, 0.48f, 0}, {0, -0.22f, 0}}}, {-110, 110, 30, 45}},
      {"LeftLeg", "LeftUpLeg",
       {{Shape::CapsuleY, {0.065f, 0.46f, 0}, {0, -0.21f, 0}}, {Shape::Box, {0.1f, 0.09f, 0.25f}, {0, -0.47f, 0.06f}}},
       {-140, 140, 10, 10}},
      {"RightUpLeg", "Hips", {{Shape::CapsuleY, {0.08f, 0.48f, 0}, {0, -0.22f, 0}}}, {-110, 110, 30, 45}},
      {"RightLeg", "RightUpLeg",
       {{Shape::CapsuleY, {0.065f, 0.46f, 0}, {0, -0.21f, 0}}, {Shape::Box, {0.1f, 0.09f, 0.25f}, {0, -0.47f, 0.06f}}},
       {-140, 140, 10, 10}},
  };
  return table;
}

std::string boneName(const char* bone) { return std::string(kBones) + bone; }

Transform* boneIn(Transform& root, const std::string& name) {
  for (Transform* node : root.gameObject().getComponentsInChildren<Transform>(true))
    if (node->gameObject().name() == name) return node;
  return nullptr;
}

// The ragdoll's colliders are on the layer ray queries leave out: the bikes'
// ground probes and the follow camera look through a thrown rider.
void addShape(GameObject& bone, const ShapeOf& s) {
  Collider* collider = nullptr;
  switch (s.shape) {
    case Shape::Box: {
      auto& box = bone.addComponent<BoxCollider>();
      box.setSize(s.size);
      box.setCenter(s.center);
      collider = &box;
      break;
    }
    case Shape::Sphere: {
      auto& sphere = bone.addComponent<SphereCollider>();
      sphere.setRadius(s.size.x);
      sphere.setCenter(s.center);
      collider = &sphere;
      break;
    }
    case Shape::CapsuleX:
    case Shape::CapsuleY: {
      auto& capsule = bone.addComponent<CapsuleCollider>();
      capsule.setRadius(s.size.x);
      capsule.setHeight(s.size.y);
      capsule.setCenter(s.center);
      capsule.setDirection(s.shape == Shape::CapsuleX ? CapsuleCollider::Direction::X : CapsuleCollider::Direction::Y);
      collider = &capsule;
      break;
    }
  }
  collider->setLayer(kIgnoreRaycastLayer);
}

void addJoint(GameObject& bone, const Body& body, RigidBody& parentBody) {
  auto& joint = bone.addComponent<ConfigurableJoint>();
  joint.setConnectedBody(&parentBody);
  joint.setXMotion(ConfigurableJointMotion::Locked);
  joint.setYMotion(ConfigurableJointMotion::Locked);
  joint.setZMotion(ConfigurableJointMotion::Locked);
  joint.setAngularXMotion(ConfigurableJointMotion::Limited);
  joint.setAngularYMotion(ConfigurableJointMotion::Limited);
  joint.setAngularZMotion(ConfigurableJointMotion::Limited);
  joint.setLowAngularXLimit({.limit = body.limits.lowX});
  joint.setHighAngularXLimit({.limit = body.limits.highX});
  joint.setAngularYLimit({.limit = body.limits.y});
  joint.setAngularZLimit({.limit = body.limits.z});
}

/// Bodies and joints on the figure's bones; the bones between two bodies
/// (the upper spine, neck, shoulders, hands, feet) ride along with the lower one.
void addBodies(GameObject& figure) {
  for (const Body& body : bodies()) {
    GameObject& bone = boneIn(figure.transform(), boneName(body.bone))->gameObject();
    for (const ShapeOf& shape : body.shapes) addShape(bone, shape);
    auto& rb = bone.addComponent<RigidBody>();
    rb.setDrag(0.05f);
    rb.setAngularDrag(0.5f);
    if (body.parent)
      addJoint(bone, body, *boneIn(figure.transform(), boneName(body.parent))->gameObject().getComponent<RigidBody>());
  }
}

/// The animated copy: the jointed bones as plain nodes, tagged for the joints to follow.
GameObject& buildAnimatedCopy(Game& game, GameObject& root) {
  GameObject& copy = game.create("CharacterCopyAnimations", &root.transform());
  for (const Body& body : bodies()) {
    Transform* parent = body.parent ? boneIn(copy.transform(), boneName(body.parent)) : &copy.transform();
    game.create(boneName(body.bone), parent).setTag("TrackedLimb");
  }
  copy.addComponent<Skeleton>(boneName("Hips"));
  copy.addComponent<Animator>();
  auto& thrown = copy.addComponent<ThrownPose>();
  thrown.falling = thrownFallingPose();
  thrown.lying = thrownLyingPose();
  return copy;
}

/// The ragdoll's own camera, behind and above the rider, travelling with the hips.
void addCamera(Game& game, GameObject& root) {
  CameraHolder& holder = addRagdollCamera(game, root);
  holder.camera->addComponent<RagdollCameraFollow>().watched = boneIn(root.transform(), boneName("Hips"));
}

}  // namespace

GameObject& buildRagdoll(Game& game) {
  // The thrown rider wears the seated rider's own figure: the same pieces,
  // colours and helmet, so a crash reads as the same person thrown off.
  GameObject& root = buildHumanoidFigure(game, "Ragdoll", nullptr, kBones);
  addHelmet(game, *boneIn(root.transform(), boneName("Head")));
  root.addComponent<NetworkObject>();
  auto& imitation = root.addComponent<MotoRagdollJointImitation>();
  imitation.Stiffness = kDriveSpring;
  imitation.jointAngularDamping = kDriveDamper;
  addBodies(root);
  imitation.CharacterCopyAnimations = buildAnimatedCopy(game, root);
  addCamera(game, root);
  return root;
}

}  // namespace rl

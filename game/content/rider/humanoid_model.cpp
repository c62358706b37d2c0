/*
 * Builds a blocky human figure as a tree of named bones with simple meshes hung below them. The
 * trunk is built down from the hips, the arms branch off the upper spine and the legs off the
 * hips, each bone placed by an offset from its parent and left unrotated, which gives the T-pose.
 * Left and right come from the same code with a sign that mirrors x. The plain figure has no
 * animation parts, so the ragdoll can put physics on its bones; buildHumanoid adds a Skeleton and
 * an Animator on top.
 */
#include "game/content/rider/humanoid_model.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/core/game.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace rl {

namespace {

/// Builds the bones of one figure: each call adds a bone and, optionally, a drawn piece below it.
class BoneBuilder {
 public:
  BoneBuilder(Game& game, std::string prefix) : game_(game), prefix_(std::move(prefix)) {}

  // The prefix and name together are what other code looks bones up by, such as
  // "mixamorig:LeftArm", so renaming a bone here breaks those lookups and the poses written for
  // it.
  Transform& bone(const std::string& name, Transform& parent, Vec3 offset) {
    Transform& t = game_.create(prefix_ + name, &parent).transform();
    t.setLocalPosition(offset);
    return t;
  }
  /// A drawn piece centred at `centre` in the bone's frame.
  void piece(Transform& bone, MeshPtr mesh, Vec3 centre, Color color) {
    // The mesh sits on a child of its own so it can be off-centre without moving the joint. The "
    // mesh" suffix keeps its name from matching an exact search for the bone.
    GameObject& shape = game_.create(bone.gameObject().name() + " mesh", &bone);
    shape.transform().setLocalPosition(centre);
    shape.addComponent<MeshRenderer>(std::move(mesh), std::make_shared<Material>(shape.name(), color));
  }

 private:
  Game& game_;
  std::string prefix_;
};

/// Three joints per finger, pointing out along the hand (sign: -1 left, +1 right).
void buildFingers(BoneBuilder& b, Transform& hand, const std::string& side, float sign, Color color) {
  struct Finger {
    const char* name;
    Vec3 base;
    float segment;
  };
  // Bases are written for the right hand; the sign flips x for the left.
  const Finger fingers[] = {{"Thumb", {0.03f, -0.01f, 0.04f}, 0.028f},
                            {"Index", {0.09f, 0, 0.03f}, 0.03f},
                            {"Middle", {0.095f, 0, 0.01f}, 0.032f},
                            {"Ring", {0.09f, 0, -0.01f}, 0.03f},
                            {"Pinky", {0.08f, 0, -0.03f}, 0.024f}};
  for (const Finger& f : fingers) {
    Transform* joint = &hand;
    // The first joint is placed from the hand, and each later one a segment beyond the last. For
    // the left index finger that is x = -0.09 for LeftHandIndex1, then -0.03 for each of the next
    // two.
    Vec3 offset{sign * f.base.x, f.base.y, f.base.z};
    for (int j = 1; j <= 3; ++j) {
      joint = &b.bone(side + "Hand" + f.name + std::to_string(j), *joint, offset);
      b.piece(*joint, boxMesh({f.segment, 0.018f, 0.018f}), {sign * f.segment / 2, 0, 0}, color);
      offset = {sign * f.segment, 0, 0};
    }
  }
}

// Each piece is as long as the step to the next joint and centred halfway along it, so the arm has
// no gaps: 0.3 for the upper arm, 0.27 for the forearm. Change a length and its offset and centre
// must follow. The ragdoll's forearm capsule is 0.36 long, the forearm plus the 0.09 hand.
void buildArm(BoneBuilder& b, Transform& chest, const std::string& side, float sign, const HumanoidLook& look) {
  Transform& shoulder = b.bone(side + "Shoulder", chest, {sign * 0.05f, 0.1f, 0});
  Transform& arm = b.bone(side + "Arm", shoulder, {sign * 0.13f, 0, 0});
  b.piece(arm, boxMesh({0.3f, 0.1f, 0.1f}), {sign * 0.15f, 0, 0}, look.jacket);
  Transform& foreArm = b.bone(side + "ForeArm", arm, {sign * 0.3f, 0, 0});
  b.piece(foreArm, boxMesh({0.27f, 0.085f, 0.085f}), {sign * 0.135f, 0, 0}, look.jacket);
  Transform& hand = b.bone(side + "Hand", foreArm, {sign * 0.27f, 0, 0});
  b.piece(hand, boxMesh({0.09f, 0.035f, 0.085f}), {sign * 0.045f, 0, 0}, look.gloves);
  buildFingers(b, hand, side, sign, look.gloves);
}

// The ragdoll template repeats these sizes for its colliders, so keep the two in step. It hangs
// the foot's box on the shin, which is why its centre there is -0.47: the ankle at -0.44 plus the
// -0.03 used here.
void buildLeg(BoneBuilder& b, Transform& hips, const std::string& side, float sign, const HumanoidLook& look) {
  Transform& upLeg = b.bone(side + "UpLeg", hips, {sign * 0.09f, -0.06f, 0});
  b.piece(upLeg, capsuleMesh(0.08f, 0.48f, 12), {0, -0.22f, 0}, look.trousers);
  Transform& leg = b.bone(side + "Leg", upLeg, {0, -0.44f, 0});
  b.piece(leg, capsuleMesh(0.065f, 0.46f, 12), {0, -0.21f, 0}, look.trousers);
  Transform& foot = b.bone(side + "Foot", leg, {0, -0.44f, 0});
  b.piece(foot, boxMesh({0.1f, 0.09f, 0.25f}), {0, -0.03f, 0.06f}, look.shoes);
  // An end bone with nothing drawn on it.
  b.bone(side + "ToeBase", foot, {0, -0.06f, 0.13f});
}

// Offsets add up along the chain: Spine2 is 0.1 + 0.12 + 0.12 = 0.34 above the hips and the head
// 0.57. Bending a lower spine bone carries the neck, head and both arms with it.
void buildTrunk(BoneBuilder& b, Transform& hips, const HumanoidLook& look) {
  b.piece(hips, boxMesh({0.32f, 0.18f, 0.2f}), {0, 0, 0}, look.trousers);
  Transform& spine = b.bone("Spine", hips, {0, 0.1f, 0});
  b.piece(spine, boxMesh({0.3f, 0.14f, 0.18f}), {0, 0.06f, 0}, look.jacket);
  Transform& spine1 = b.bone("Spine1", spine, {0, 0.12f, 0});
  b.piece(spine1, boxMesh({0.33f, 0.14f, 0.2f}), {0, 0.06f, 0}, look.jacket);
  Transform& spine2 = b.bone("Spine2", spine1, {0, 0.12f, 0});
  b.piece(spine2, boxMesh({0.38f, 0.16f, 0.21f}), {0, 0.07f, 0}, look.jacket);
  Transform& neck = b.bone("Neck", spine2, {0, 0.14f, 0});
  b.piece(neck, cylinderMesh(0.05f, 0.1f, 10), {0, 0.04f, 0}, look.skin);
  Transform& head = b.bone("Head", neck, {0, 0.09f, 0});
  b.piece(head, sphereMesh(0.11f, 16, 12), {0, 0.1f, 0.01f}, look.skin);
  b.bone("HeadTop_End", head, {0, 0.21f, 0});
  buildArm(b, spine2, "Left", -1, look);
  buildArm(b, spine2, "Right", 1, look);
}

}  // namespace

// The figure is created at the parent's origin and its hips are raised by kHipsHeight, so moving
// the returned object moves the whole body.
GameObject& buildHumanoidFigure(Game& game, const std::string& name, Transform* parent, const std::string& bonePrefix,
                                const HumanoidLook& look) {
  GameObject& model = game.create(name, parent);
  BoneBuilder b(game, bonePrefix);
  Transform& hips = b.bone("Hips", model.transform(), {0, kHipsHeight, 0});
  buildTrunk(b, hips, look);
  buildLeg(b, hips, "Left", -1, look);
  buildLeg(b, hips, "Right", 1, look);
  return model;
}

GameObject& buildHumanoid(Game& game, const std::string& name, Transform* parent, const std::string& bonePrefix,
                          const HumanoidLook& look) {
  GameObject& model = buildHumanoidFigure(game, name, parent, bonePrefix, look);
  // The skeleton gets the full bone name, prefix included, and is added once the figure is
  // complete, so rebind has every bone in place.
  model.addComponent<Skeleton>(bonePrefix + "Hips").rebind();
  model.addComponent<Animator>();
  return model;
}

GameObject& addHelmet(Game& game, Transform& head) {
  GameObject& helmet = game.create("helmet", &head);
  // The ragdoll's head collider uses the same centre and radius constants, so the drawn helmet and
  // the solid one stay the same size.
  helmet.transform().setLocalPosition(kHelmetCentre);
  helmet.addComponent<MeshRenderer>(sphereMesh(kHelmetRadius, 18, 12),
                                    std::make_shared<Material>("helmet", Color{0.95f, 0.8f, 0.1f}));
  GameObject& visor = game.create("visor", &helmet.transform());
  // The visor is a child of the helmet, placed towards +Z, the way the figure faces.
  visor.transform().setLocalPosition({0, 0.0f, 0.1f});
  visor.addComponent<MeshRenderer>(boxMesh({0.2f, 0.07f, 0.08f}), std::make_shared<Material>("visor", Color{0.05f, 0.05f, 0.08f}));
  return helmet;
}

}  // namespace rl

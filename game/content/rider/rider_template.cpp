/*
 * Assembles a rider: a root at the hip joint, a seated model below it, a standing model beside the
 * bike, and a rig of constraints that pull the seated bones towards marker objects. buildRider
 * settles the frames first, then builds the models, because the constraints need the skeleton's
 * bones. The markers hang under the bike, its handlebar or the rider, and a limb follows whichever
 * node carries its marker. References to the finished pieces go into MotoAnimController, where
 * telemetry and the tricks find them again.
 */
#include "game/content/rider/rider_template.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_poses.h"
#include "engine/anim/multi_aim_constraint.h"
#include "engine/anim/multi_parent_constraint.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/core/game.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/content/rider/humanoid_model.h"
#include "game/rider/crash/rider_wall_contact.h"
#include "game/rider/hand_controller.h"
#include "game/rider/moto_anim_controller.h"
#include "game/rider/moto_procedural_ik_handler.h"

namespace rl {

namespace {

// The two models use different prefixes, so a search for a "mixamorig:" bone under the bike cannot
// end at the standing figure. The trick content spells this prefix out for the hand bones, so a
// change here must be made there too.
constexpr const char* kBones = "mixamorig:";
constexpr const char* kStandingBones = "standing:";
/// Height of the neck above the hip joint in the bind pose: where the chest target rests.
constexpr float kNeckAboveHips = 0.48f;

// Left and right differ only in the sign of x: the default peg (0.17, 0.36, 0.02) becomes (-0.17,
// 0.36, 0.02) on the left.
Vec3 mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }

Transform& marker(Game& game, const char* name, Transform& parent, Vec3 localPosition) {
  Transform& t = game.create(name, &parent).transform();
  t.setLocalPosition(localPosition);
  return t;
}

// Takes the bone name without its prefix. The result is dereferenced unchecked, so the name must
// exist in the seated skeleton.
Transform& bone(const Skeleton& skeleton, const std::string& name) { return *skeleton.bone(kBones + name); }

/// The seated model, posed for riding, with a helmet and hands that can open.
GameObject& buildSeatedModel(Game& game, Transform& rider) {
  GameObject& model = buildHumanoid(game, "characterGeometry", &rider, kBones);
  // The model's origin is at its feet and the rider's at the hip joint; lowering the model by
  // kHipsHeight brings the two hip points together.
  model.transform().setLocalPosition({0, -kHipsHeight, 0});
  const Skeleton& skeleton = *model.getComponent<Skeleton>();
  model.getComponent<Animator>()->play(seatedRidingPose(skeleton));
  model.getComponent<Animator>()->setBreathing(idleBreathing());
  // The trick content looks for a HandController on exactly these two bones when a trick opens a
  // hand.
  bone(skeleton, "LeftHand").gameObject().addComponent<HandController>();
  bone(skeleton, "RightHand").gameObject().addComponent<HandController>();
  return model;
}

/// The rider standing beside the bike, shown when he is not on it.
GameObject& buildStandingModel(Game& game, Transform& frame, const RiderSeating& seating) {
  GameObject& model = buildHumanoid(game, "externalCharacter", &frame, kStandingBones);
  // Stands 0.6 further out than the left foot's ground spot: with the default x of -0.32 that is
  // -0.92. Height 0 puts the feet on the ground, as the model's origin is there.
  model.transform().setLocalPosition({seating.groundFoot.x - 0.6f, 0, seating.groundFoot.z});
  // Swaps the prefix of each bone name for the standing one, so "mixamorig:Hips" becomes
  // "standing:Hips". The cut is made by length alone, so the names HumanoidBones starts with must
  // carry the kBones prefix.
  HumanoidBones names;
  for (std::string* b : {&names.hips, &names.spine, &names.chest, &names.upperChest, &names.neck, &names.head,
                         &names.leftShoulder, &names.leftUpperArm, &names.leftLowerArm, &names.leftHand,
                         &names.rightShoulder, &names.rightUpperArm, &names.rightLowerArm, &names.rightHand,
                         &names.leftUpperLeg, &names.leftLowerLeg, &names.leftFoot, &names.rightUpperLeg,
                         &names.rightLowerLeg, &names.rightFoot})
    *b = kStandingBones + b->substr(std::string(kBones).size());
  StandingPoseSettings settings;
  settings.bones = names;
  model.getComponent<Animator>()->play(standingPose(*model.getComponent<Skeleton>(), settings));
  return model;
}

// The object's name matters: the trick content finds the foot and hand constraints by it under
// "rig". A target still has to be set by the caller, since a trick cannot move a limb whose
// constraint has none.
TwoBoneIKConstraint& limbIK(Game& game, Transform& rig, const char* name, const Skeleton& skeleton,
                            const std::string& root, const std::string& mid, const std::string& tip) {
  auto& ik = game.create(name, &rig).addComponent<TwoBoneIKConstraint>();
  ik.setBones(bone(skeleton, root), bone(skeleton, mid), bone(skeleton, tip));
  return ik;
}

// With no bike, all three refer to the rider itself; with a bike that has no "handles" node, the
// last two are the same transform.
struct Frames {
  Transform& rider;
  Transform& bike;     ///< where the bike-side targets go
  Transform& handles;  ///< where the grips go
};

void buildTrunkConstraints(Game& game, Transform& rig, const Frames& f, const Skeleton& skeleton,
                           const RiderSeating& seating, MotoAnimController& anim) {
  auto& hipIK = game.create("hipIK", &rig).addComponent<MultiParentConstraint>();
  hipIK.setConstrainedObject(bone(skeleton, "Hips"));
  // Position only: the hips stay on the seat while the rider rolls and pitches on them.
  hipIK.setConstrainRotation(false);
  // The seat marker takes the rider's starting place but hangs on the bike, so it stays put when
  // the rider node itself is moved or turned.
  Transform& seat = marker(game, "riderSeat", f.bike, f.rider.localPosition());
  hipIK.addSource(seat);

  // In the bind pose this point coincides with the neck, so the target asks for no bend until it
  // is moved. It hangs under the rider and so travels with him.
  Transform& chestTarget = marker(game, "chestIKTarget", f.rider, {0, kNeckAboveHips, 0});
  // The trunk is treated like a limb: Spine is the root, Spine2 the middle joint and Neck the tip
  // that reaches for the target. Spine1 lies between the first two and is carried along.
  TwoBoneIKConstraint& chestIK = limbIK(game, rig, "chestIK", skeleton, "Spine", "Spine2", "Neck");
  chestIK.setTarget(&chestTarget);

  auto& headIK = game.create("headIK", &rig).addComponent<MultiAimConstraint>();
  headIK.setConstrainedObject(bone(skeleton, "Head"));
  headIK.addSource(marker(game, "lookAhead", f.bike, seating.lookAhead));
  headIK.setAngleLimit(50);

  anim.hipIK = hipIK.gameObject();
  anim.chestIK = chestIK.gameObject();
  anim.headIK = headIK.gameObject();
}

void buildLimbConstraints(Game& game, Transform& rig, const Frames& f, const Skeleton& skeleton,
                          const RiderSeating& seating, MotoAnimController& anim) {
  // The hints lie at seat height and ahead of the pegs, so the knees bend forward. With the
  // defaults this is (0.1, 0.97, 0.62).
  const Vec3 kneeAhead{0.1f, seating.seatHeight, seating.peg.z + 0.6f};
  TwoBoneIKConstraint& leftFoot = limbIK(game, rig, "leftFootIK", skeleton, "LeftUpLeg", "LeftLeg", "LeftFoot");
  leftFoot.setTarget(&marker(game, "leftPeg", f.bike, mirrored(seating.peg)));
  leftFoot.setHint(&marker(game, "leftKneeHint", f.bike, mirrored(kneeAhead)));
  // A second constraint on the same left leg, for the foot on the ground. Two full weights would
  // pull the leg to two places, so this one starts at 0 and the peg holds the foot.
  TwoBoneIKConstraint& leftIdle =
      limbIK(game, rig, "leftFootIdleIK", skeleton, "LeftUpLeg", "LeftLeg", "LeftFoot");
  leftIdle.setTarget(&marker(game, "leftFootGround", f.bike, seating.groundFoot));
  leftIdle.setHint(&marker(game, "leftIdleKneeHint", f.bike, {seating.groundFoot.x, seating.seatHeight, 0.6f}));
  leftIdle.setWeight(0);
  TwoBoneIKConstraint& rightFoot = limbIK(game, rig, "rightFootIK", skeleton, "RightUpLeg", "RightLeg", "RightFoot");
  rightFoot.setTarget(&marker(game, "rightPeg", f.bike, seating.peg));
  rightFoot.setHint(&marker(game, "rightKneeHint", f.bike, kneeAhead));

  // The grips are placed in the bike's frame, then carried by the handlebar.
  const Vec3 elbowOut{0.45f, seating.seatHeight + 0.25f, f.rider.localPosition().z};
  // The elbow hints are wider than the grips and above the seat, (0.45, 1.22, -0.2) by default, so
  // the elbows point outwards. The side's name completes the bone names, as in "LeftForeArm".
  for (const bool left : {true, false}) {
    const char* side = left ? "Left" : "Right";
    TwoBoneIKConstraint& hand =
        limbIK(game, rig, left ? "leftHandIK" : "rightHandIK", skeleton, std::string(side) + "Arm",
               std::string(side) + "ForeArm", std::string(side) + "Hand");
    Transform& grip = marker(game, left ? "leftGrip" : "rightGrip", f.bike, left ? mirrored(seating.grip) : seating.grip);
    grip.setParent(&f.handles, true);
    hand.setTarget(&grip);
    hand.setTargetRotationWeight(0);  // the hand keeps the forearm's turn
    hand.setHint(&marker(game, left ? "leftElbowHint" : "rightElbowHint", f.bike, left ? mirrored(elbowOut) : elbowOut));
  }
  anim.leftFootIK = leftFoot.gameObject();
  anim.leftFootIdleIK = leftIdle.gameObject();
}

/// The capsule the owner switches off while the rider is down. A trigger, so it
/// is no part of the bike body's shape or mass, on the layer the probes ignore;
/// while the rider is seated it throws him off when it touches the static world.
void addRiderCapsule(GameObject& rider) {
  auto& capsule = rider.addComponent<CapsuleCollider>();
  capsule.setRadius(0.22f);
  capsule.setHeight(1.2f);
  capsule.setCenter({0, 0.3f, 0});
  capsule.setTrigger(true);
  capsule.setLayer(kIgnoreRaycastLayer);
  rider.addComponent<RiderWallContact>();
}

}  // namespace

GameObject& buildRider(Game& game, GameObject* bike, const RiderSeating& seating) {
  GameObject& rider = game.create("rider", bike ? &bike->transform() : nullptr);
  // The hip joint's place in the bike's frame. The second value of MaxMin is the resting distance
  // behind the bike's origin, so the defaults give (0, 0.97, -0.2).
  rider.transform().setLocalPosition({0, seating.seatHeight, -seating.MaxMin.y});
  Transform& bikeFrame = bike ? bike->transform() : rider.transform();
  Transform* handles = bike ? bike->transform().find("handles") : nullptr;
  // Without a "handles" node the grips stay on the bike frame, and the hands then do not turn with
  // the steering.
  const Frames frames{rider.transform(), bikeFrame, handles ? *handles : bikeFrame};

  auto& anim = rider.addComponent<MotoAnimController>();
  auto& posing = rider.addComponent<MotoProceduralIKHandler>();
  posing.MaxMin = seating.MaxMin;
  posing.rotationOffset = seating.rotationOffset;
  posing.chestIKRange = seating.chestIKRange;
  posing.hipIKRange = seating.hipIKRange;
  posing.headIKRange = seating.headIKRange;
  addRiderCapsule(rider);

  GameObject& model = buildSeatedModel(game, rider.transform());
  const Skeleton& skeleton = *model.getComponent<Skeleton>();
  // The trick content reaches the skeleton through this reference, so it must point at the object
  // that holds the Skeleton.
  anim.characterGeometry = model;
  anim.helmet = addHelmet(game, bone(skeleton, "Head"));
  anim.externalCharacter = buildStandingModel(game, bikeFrame, seating);

  Transform& rig = game.create("rig", &rider.transform()).transform();
  buildTrunkConstraints(game, rig, frames, skeleton, seating, anim);
  buildLimbConstraints(game, rig, frames, skeleton, seating, anim);
  return rider;
}

}  // namespace rl

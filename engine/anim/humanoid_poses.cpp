#include "engine/anim/humanoid_poses.h"

#include "engine/anim/skeleton.h"

namespace rl {

namespace {
const Vec3 kRight = Vec3::right();      // pitch: positive turns +Y towards +Z and +Z towards -Y
const Vec3 kUp = Vec3::up();            // yaw: positive turns +Z towards +X and -X towards +Z
const Vec3 kForward = Vec3::forward();  // roll: positive turns +X towards +Y and -X towards -Y

/// Adds `bone` turned by `delta` from its bind rotation, if the skeleton has it.
void turn(Pose& pose, const Skeleton& skeleton, const std::string& bone, Quat delta) {
  if (skeleton.hasBone(bone)) pose.setRotation(bone, skeleton.bindRotationTurnedBy(bone, delta));
}
}  // namespace

Pose seatedRidingPose(const Skeleton& skeleton, const SeatedPoseSettings& s) {
  const HumanoidBones& b = s.bones;
  Pose pose;
  const Quat lean = Quat::angleAxis(s.spineLean / 3, kRight);
  turn(pose, skeleton, b.hips, Quat::identity());
  if (s.hipsOffset)
    if (const Skeleton::Bone* hips = skeleton.find(b.hips))
      pose.setPosition(b.hips, hips->bindPosition + *s.hipsOffset);
  turn(pose, skeleton, b.spine, lean);
  turn(pose, skeleton, b.chest, lean);
  turn(pose, skeleton, b.upperChest, lean);
  turn(pose, skeleton, b.neck, Quat::angleAxis(s.headLift, kRight));

  // Legs hang along -Y in the bind pose: a negative pitch swings them forward,
  // then a yaw spreads the knees apart; a positive pitch folds the shin back.
  turn(pose, skeleton, b.leftUpperLeg, Quat::angleAxis(-s.thighSpread, kUp) * Quat::angleAxis(-s.thighRaise, kRight));
  turn(pose, skeleton, b.rightUpperLeg, Quat::angleAxis(s.thighSpread, kUp) * Quat::angleAxis(-s.thighRaise, kRight));
  for (const std::string* shin : {&b.leftLowerLeg, &b.rightLowerLeg})
    turn(pose, skeleton, *shin, Quat::angleAxis(s.kneeBend, kRight));
  for (const std::string* foot : {&b.leftFoot, &b.rightFoot})
    turn(pose, skeleton, *foot, Quat::angleAxis(s.footPitch, kRight));

  // Arms stretch along -X (left) and +X (right): a yaw swings them to the
  // front, a positive pitch then lowers them; elbows keep yawing inwards.
  const Quat down = Quat::angleAxis(s.armsDown, kRight);
  turn(pose, skeleton, b.leftUpperArm, down * Quat::angleAxis(s.armsForward, kUp));
  turn(pose, skeleton, b.rightUpperArm, down * Quat::angleAxis(-s.armsForward, kUp));
  turn(pose, skeleton, b.leftLowerArm, Quat::angleAxis(s.elbowBend, kUp));
  turn(pose, skeleton, b.rightLowerArm, Quat::angleAxis(-s.elbowBend, kUp));
  return pose;
}

Pose standingPose(const Skeleton& skeleton, const StandingPoseSettings& s) {
  const HumanoidBones& b = s.bones;
  Pose pose;
  for (const std::string* bone : {&b.hips, &b.spine, &b.chest, &b.upperChest, &b.neck})
    turn(pose, skeleton, *bone, Quat::identity());
  if (const Skeleton::Bone* hips = skeleton.find(b.hips)) pose.setPosition(b.hips, hips->bindPosition);
  // A roll about +Z lowers the left arm (along -X) when positive, the right when negative.
  turn(pose, skeleton, b.leftUpperArm, Quat::angleAxis(s.armsDown, kForward));
  turn(pose, skeleton, b.rightUpperArm, Quat::angleAxis(-s.armsDown, kForward));
  turn(pose, skeleton, b.leftLowerArm, Quat::angleAxis(s.elbowBend, kUp));
  turn(pose, skeleton, b.rightLowerArm, Quat::angleAxis(-s.elbowBend, kUp));
  for (const std::string* thigh : {&b.leftUpperLeg, &b.rightUpperLeg}) turn(pose, skeleton, *thigh, Quat::identity());
  for (const std::string* shin : {&b.leftLowerLeg, &b.rightLowerLeg})
    turn(pose, skeleton, *shin, Quat::angleAxis(s.kneeBend, kRight));
  for (const std::string* foot : {&b.leftFoot, &b.rightFoot}) turn(pose, skeleton, *foot, Quat::identity());
  return pose;
}

Breathing idleBreathing(const HumanoidBones& bones) {
  Breathing breathing;
  breathing.enabled = true;
  breathing.bones = {bones.spine, bones.chest, bones.upperChest};
  return breathing;
}

}  // namespace rl

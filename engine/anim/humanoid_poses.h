#pragma once
// Ready-made poses of a humanoid rider, filled from settings the game adjusts.
//
// The poses assume the common humanoid bind pose: standing upright, facing
// +Z, arms stretched out to the sides (T-pose), with bones named as in
// HumanoidBones (Mixamo names by default). Every angle turns a bone about an
// axis of the character as it stands in the bind pose (+X right, +Y up, +Z
// forward; positive angles turn clockwise seen along the axis), carried along
// by the bone's parents: a positive knee bend folds the shin backwards
// whatever the thigh does. Bones the skeleton lacks are left out, so partial
// rigs work. A rig bound in another pose gets its own angles from the game.
#include <optional>
#include <string>

#include "engine/anim/breathing.h"
#include "engine/anim/pose.h"
#include "engine/math/vector.h"

namespace rl {

class Skeleton;

struct HumanoidBones {
  std::string hips = "mixamorig:Hips";
  std::string spine = "mixamorig:Spine";
  std::string chest = "mixamorig:Spine1";
  std::string upperChest = "mixamorig:Spine2";
  std::string neck = "mixamorig:Neck";
  std::string head = "mixamorig:Head";
  std::string leftShoulder = "mixamorig:LeftShoulder";
  std::string leftUpperArm = "mixamorig:LeftArm";
  std::string leftLowerArm = "mixamorig:LeftForeArm";
  std::string leftHand = "mixamorig:LeftHand";
  std::string rightShoulder = "mixamorig:RightShoulder";
  std::string rightUpperArm = "mixamorig:RightArm";
  std::string rightLowerArm = "mixamorig:RightForeArm";
  std::string rightHand = "mixamorig:RightHand";
  std::string leftUpperLeg = "mixamorig:LeftUpLeg";
  std::string leftLowerLeg = "mixamorig:LeftLeg";
  std::string leftFoot = "mixamorig:LeftFoot";
  std::string rightUpperLeg = "mixamorig:RightUpLeg";
  std::string rightLowerLeg = "mixamorig:RightLeg";
  std::string rightFoot = "mixamorig:RightFoot";
};

/// Seated on a motorcycle, leaning towards the handlebar. Degrees.
struct SeatedPoseSettings {
  HumanoidBones bones;
  /// Hips moved from their bind position (local), e.g. down onto the seat.
  std::optional<Vec3> hipsOffset;
  float spineLean = 12;        ///< forward, split over spine, chest and upper chest
  float headLift = -10;        ///< neck pitch; negative looks up against the lean
  float thighRaise = 75;       ///< both thighs forward from hanging straight down
  float thighSpread = 12;      ///< knees out to the sides
  float kneeBend = 85;         ///< shins folded back from the thighs
  float footPitch = -10;       ///< toes up
  float armsForward = 65;      ///< arms swung from the sides towards the front
  float armsDown = 30;         ///< and lowered
  float elbowBend = 25;        ///< forearms bent inwards towards the grips
};

/// Standing upright, arms hanging at the sides. Degrees.
struct StandingPoseSettings {
  HumanoidBones bones;
  float armsDown = 75;    ///< from the T-pose down towards the sides
  float elbowBend = 8;    ///< forearms forwards
  float kneeBend = 3;     ///< a relaxed, not locked, knee
};

Pose seatedRidingPose(const Skeleton& skeleton, const SeatedPoseSettings& settings = {});
Pose standingPose(const Skeleton& skeleton, const StandingPoseSettings& settings = {});
/// Breathing of the spine, chest and upper chest, enabled.
Breathing idleBreathing(const HumanoidBones& bones = {});

}  // namespace rl

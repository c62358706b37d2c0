#pragma once
// TwoBoneIKConstraint: puts the tip of a root -> mid -> tip bone chain on a
// target, bending at mid towards an optional hint (see two_bone_ik.h).
//
// The weight scales the target position weight, the rotation weight and the
// hint weight: at weight w the tip moves w of the way from its animated
// position to the target. mid must lie below root, tip below mid.
#include "engine/anim/rig_constraint.h"
#include "engine/core/ref.h"

namespace rl {

class TwoBoneIKConstraint : public RigConstraint {
 public:
  void setBones(Transform& root, Transform& mid, Transform& tip);
  Transform* root() const { return root_.get(); }
  Transform* mid() const { return mid_.get(); }
  Transform* tip() const { return tip_.get(); }

  /// The transform the tip reaches for: its position and rotation are the goal.
  Transform* target() const { return target_.get(); }
  void setTarget(Transform* target) { target_ = target; }
  /// A point the mid joint bends towards (a knee or an elbow pole); may be absent.
  Transform* hint() const { return hint_.get(); }
  void setHint(Transform* hint) { hint_ = hint; }

  float targetPositionWeight() const { return positionWeight_; }
  void setTargetPositionWeight(float w);
  float targetRotationWeight() const { return rotationWeight_; }
  void setTargetRotationWeight(float w);
  float hintWeight() const { return hintWeight_; }
  void setHintWeight(float w);

  Stage stage() const override { return Stage::TwoBoneIK; }
  bool ready() const override { return root_ && mid_ && tip_ && target_; }
  void collectDriven(std::vector<Transform*>& out) const override;

 private:
  void solve() override;

  Ref<Transform> root_, mid_, tip_, target_, hint_;
  float positionWeight_ = 1, rotationWeight_ = 1, hintWeight_ = 1;
};

}  // namespace rl

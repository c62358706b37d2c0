#pragma once
// MultiParentConstraint: the constrained object follows weighted source
// objects as if it were a child of each, keeping the offset it had to each
// source when the source was added.
//
// Each source proposes the pose the constrained object would have as that
// source's child; the proposals are averaged by their weights. Source weights
// summing to more than 1 are scaled down to sum to 1; a sum below 1 leaves the
// rest with the animated pose (one source of weight 0.5 moves it halfway).
// Then the constraint's weight blends the result over the animated pose.
#include <vector>

#include "engine/anim/rig_constraint.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

class MultiParentConstraint : public RigConstraint {
 public:
  void setConstrainedObject(Transform& constrained) {
    constrained_ = &constrained;
    drivenChanged();
  }
  Transform* constrainedObject() const { return constrained_.get(); }

  /// Adds a source parent and captures the constrained object's offset to it
  /// from the current poses. The constrained object must be set first.
  void addSource(Transform& source, float weight = 1);
  int sourceCount() const { return static_cast<int>(sources_.size()); }
  Transform* source(int i) const { return sources_.at(static_cast<size_t>(i)).transform.get(); }
  float sourceWeight(int i) const { return sources_.at(static_cast<size_t>(i)).weight; }
  /// Clamped to 0..1.
  void setSourceWeight(int i, float weight);
  /// Captures every source's offset again from the current poses.
  void captureOffsets();

  bool constrainsPosition() const { return constrainPosition_; }
  bool constrainsRotation() const { return constrainRotation_; }
  void setConstrainPosition(bool on) { constrainPosition_ = on; }
  void setConstrainRotation(bool on) { constrainRotation_ = on; }

  Stage stage() const override { return Stage::MultiParent; }
  /// Needs the constrained object; sources that are gone are skipped.
  bool ready() const override { return static_cast<bool>(constrained_); }
  void collectDriven(std::vector<Transform*>& out) const override;

 private:
  struct Source {
    Ref<Transform> transform;
    float weight;
    Vec3 offsetPosition;  // constrained position in the source's local space
    Quat offsetRotation;  // constrained rotation relative to the source's
  };
  void solve() override;
  void capture(Source& source) const;

  Ref<Transform> constrained_;
  std::vector<Source> sources_;
  bool constrainPosition_ = true, constrainRotation_ = true;
};

}  // namespace rl

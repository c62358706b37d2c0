#pragma once
// MultiAimConstraint: turns the constrained object so that its aim axis points
// at weighted targets (a head looking where it goes).
//
// Each target proposes the shortest turn of the animated aim axis onto the
// direction towards it; the proposals are blended by their weights (weights
// summing to more than 1 are scaled to 1; a sum below 1 keeps the rest of the
// animated aim). An optional angle limit caps how far the aim turns away from
// the animated one. With a world up, the object then rolls about its aim axis
// so its up axis leans as close to that direction as it can; without, the
// animated roll is kept. Finally the weight blends over the animated rotation.
// Only the rotation is written.
#include <optional>
#include <vector>

#include "engine/anim/rig_constraint.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class MultiAimConstraint : public RigConstraint {
 public:
  void setConstrainedObject(Transform& constrained) {
    constrained_ = &constrained;
    drivenChanged();
  }
  Transform* constrainedObject() const { return constrained_.get(); }

  void addSource(Transform& target, float weight = 1);
  int sourceCount() const { return static_cast<int>(sources_.size()); }
  Transform* source(int i) const { return sources_.at(static_cast<size_t>(i)).transform.get(); }
  float sourceWeight(int i) const { return sources_.at(static_cast<size_t>(i)).weight; }
  /// Clamped to 0..1.
  void setSourceWeight(int i, float weight);

  /// Local axis that points at the targets; +Z unless set. Must not be zero.
  Vec3 aimAxis() const { return aimAxis_; }
  void setAimAxis(Vec3 localAxis);
  /// Local axis kept towards the world up; +Y unless set. Must not be zero.
  Vec3 upAxis() const { return upAxis_; }
  void setUpAxis(Vec3 localAxis);
  /// A fixed world direction for the up axis (e.g. (0, 1, 0)).
  void setWorldUp(Vec3 direction);
  /// The up (+Y) of `object`, followed as it turns (e.g. the bike's body).
  void setWorldUpObject(Transform* object);
  /// Back to keeping the animated roll.
  void clearWorldUp();

  /// Largest turn of the aim away from the animated aim, degrees (0..180); 180 unless set.
  float angleLimit() const { return angleLimit_; }
  void setAngleLimit(float degrees);

  Stage stage() const override { return Stage::MultiAim; }
  bool ready() const override { return static_cast<bool>(constrained_); }
  void collectDriven(std::vector<Transform*>& out) const override;

 private:
  struct Source {
    Ref<Transform> transform;
    float weight;
  };
  void solve() override;
  std::optional<Vec3> worldUp() const;

  Ref<Transform> constrained_;
  std::vector<Source> sources_;
  Vec3 aimAxis_ = Vec3::forward();
  Vec3 upAxis_ = Vec3::up();
  std::optional<Vec3> worldUpDirection_;
  Ref<Transform> worldUpObject_;
  float angleLimit_ = 180;
};

}  // namespace rl

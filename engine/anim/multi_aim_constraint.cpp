/*
 * Turns one object so that a chosen local axis points towards a weighted mix of targets. solve()
 * reads the current pose, averages one proposed turn per live source as quaternions and cuts the
 * result to the angle limit. It then rolls the object about its new aim through rollAbout() if
 * worldUp() yields a direction. The setters keep the axes at unit length and the weights within
 * 0..1, and solve() relies on both.
 */
#include "engine/anim/multi_aim_constraint.h"

#include <cassert>

#include "engine/core/transform.h"
#include "engine/math/scalar.h"

namespace rl {

namespace {
/// Rotation about `axis` taking `from` onto `to` once both are flattened onto
/// the plane across it; identity when either lies along the axis.
Quat rollAbout(Vec3 axis, Vec3 from, Vec3 to) {
  Vec3 a = projectOnPlane(from, axis).normalized(), b = projectOnPlane(to, axis).normalized();
  if (a.sqrLength() == 0 || b.sqrLength() == 0) return Quat::identity();
  // Opposite vectors have no single shortest turn, and a half turn about some other axis could tip
  // the aim over, so the axis is given here. The test catches angles above roughly 179.2 degrees.
  if (dot(a, b) < -0.9999f) return Quat::angleAxis(180, axis);
  return Quat::fromTo(a, b);
}
}  // namespace

void MultiAimConstraint::addSource(Transform& target, float weight) {
  sources_.push_back(Source{&target, clamp01(weight)});
}

void MultiAimConstraint::setSourceWeight(int i, float weight) {
  // at() throws for a bad index; a negative one becomes a huge size_t and throws too.
  sources_.at(static_cast<size_t>(i)).weight = clamp01(weight);
}

void MultiAimConstraint::setAimAxis(Vec3 localAxis) {
  assert(localAxis.sqrLength() > 0 && "an aim axis has a direction");
  aimAxis_ = localAxis.normalized();
}

void MultiAimConstraint::setUpAxis(Vec3 localAxis) {
  assert(localAxis.sqrLength() > 0 && "an up axis has a direction");
  upAxis_ = localAxis.normalized();
}

void MultiAimConstraint::setWorldUp(Vec3 direction) {
  worldUpDirection_ = direction;
  worldUpObject_ = nullptr;
}

void MultiAimConstraint::setWorldUpObject(Transform* object) {
  // An object and a fixed direction exclude each other, so each setter drops the other. A null
  // object leaves neither.
  worldUpObject_ = object;
  worldUpDirection_.reset();
}

void MultiAimConstraint::clearWorldUp() {
  worldUpDirection_.reset();
  worldUpObject_ = nullptr;
}

void MultiAimConstraint::setAngleLimit(float degrees) { angleLimit_ = clamp(degrees, 0.f, 180.f); }

std::optional<Vec3> MultiAimConstraint::worldUp() const {
  if (worldUpDirection_) return worldUpDirection_;
  if (const Transform* object = worldUpObject_.get()) return object->up();
  return std::nullopt;
}

void MultiAimConstraint::collectDriven(std::vector<Transform*>& out) const {
  if (Transform* t = constrained_.get()) out.push_back(t);
}

void MultiAimConstraint::solve() {
  Transform& constrained = *constrained_;
  const Vec3 origin = constrained.position();
  const Quat animated = constrained.rotation();
  const Vec3 aim = animated * aimAxis_;

  float total = 0;
  for (const Source& s : sources_)
    if (s.transform) total += s.weight;
  // Without any live weight the rotation stays as it is, even when a world up is set.
  if (total <= 0) return;
  // Weights 1 and 1 give a total of 2, a scale of 0.5 and nothing kept; a lone 0.5 is not scaled
  // and keeps 0.5.
  const float scaleDown = total > 1 ? 1 / total : 1;
  const float kept = 1 - total * scaleDown;

  // Blend the turns (each the shortest one onto its target) with the identity
  // for the weight left over; a target at the origin proposes no turn.
  Quat sum{0, 0, 0, kept};
  for (const Source& s : sources_) {
    const Transform* target = s.transform.get();
    if (!target || s.weight <= 0) continue;
    const float w = s.weight * scaleDown;
    const Vec3 toTarget = target->position() - origin;
    const Quat turn = toTarget.sqrLength() > 1e-12f ? Quat::fromTo(aim, toTarget) : Quat::identity();
    sum = {sum.x + turn.x * w, sum.y + turn.y * w, sum.z + turn.z * w, sum.w + turn.w * w};
  }
  // A source of weight 0.5 proposing 90 degrees about Y sums to y 0.354 and w 0.854, which
  // normalises to a 45 degree turn.
  Quat turn = sum.normalized();
  const float angle = angleBetween(Quat::identity(), turn);
  // Here angle exceeds a limit of at least 0, so the divisor is not zero. A 90 degree turn under a
  // limit of 30 is cut to a third.
  if (angle > angleLimit_) turn = slerp(Quat::identity(), turn, angleLimit_ / angle);

  Quat aimed = (turn * animated).normalized();
  if (std::optional<Vec3> up = worldUp()) {
    // The roll axis is the aim after the turn, so rolling about it leaves the aim where it is.
    const Vec3 aimNow = aimed * aimAxis_;
    aimed = (rollAbout(aimNow, aimed * upAxis_, *up) * aimed).normalized();
  }
  constrained.setRotation(slerp(animated, aimed, weight()));
}

}  // namespace rl

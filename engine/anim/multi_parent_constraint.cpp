/*
 * Moves an object with several weighted parents at once. capture() stores where the object stands
 * relative to a source, and solve() replays that offset from the source's present pose, averages
 * the results and writes position, rotation or both. The constrained object has to be set before
 * sources are added, because the offset is measured at that moment.
 */
#include "engine/anim/multi_parent_constraint.h"

#include <cassert>

#include "engine/core/transform.h"
#include "engine/math/scalar.h"

namespace rl {

void MultiParentConstraint::addSource(Transform& source, float weight) {
  assert(constrained_ && "set the constrained object before adding sources");
  Source s{&source, clamp01(weight), {}, {}};
  capture(s);
  sources_.push_back(s);
}

void MultiParentConstraint::setSourceWeight(int i, float weight) {
  sources_.at(static_cast<size_t>(i)).weight = clamp01(weight);
}

void MultiParentConstraint::captureOffsets() {
  for (Source& s : sources_) capture(s);
}

// Example without rotation or scale: a source at x = 1 and the object at x = 3 store an offset of
// 2, so a source moved to x = 5 proposes x = 7. If either object is gone, the earlier offset
// stays.
void MultiParentConstraint::capture(Source& source) const {
  const Transform* from = source.transform.get();
  const Transform* constrained = constrained_.get();
  if (!from || !constrained) return;
  source.offsetPosition = from->inverseTransformPoint(constrained->position());
  // The inverse stands on the left so that solve(), multiplying the source's rotation by this
  // offset, gets the object's rotation back.
  source.offsetRotation = (from->rotation().inverse() * constrained->rotation()).normalized();
}

void MultiParentConstraint::collectDriven(std::vector<Transform*>& out) const {
  if (Transform* t = constrained_.get()) out.push_back(t);
}

void MultiParentConstraint::solve() {
  Transform& constrained = *constrained_;
  const Vec3 animatedPosition = constrained.position();
  const Quat animatedRotation = constrained.rotation();

  float total = 0;
  for (const Source& s : sources_)
    if (s.transform) total += s.weight;
  if (total <= 0) return;
  // Over-full weights share the whole; under-full ones leave the rest animated.
  const float scaleDown = total > 1 ? 1 / total : 1;
  // The share of the animated pose in the average: 0.5 for a lone source of weight 0.5, and none
  // once the weights reach 1.
  const float kept = 1 - total * scaleDown;

  Vec3 position = animatedPosition * kept;
  Quat sum{animatedRotation.x * kept, animatedRotation.y * kept, animatedRotation.z * kept,
           animatedRotation.w * kept};
  for (const Source& s : sources_) {
    const Transform* from = s.transform.get();
    if (!from || s.weight <= 0) continue;
    const float w = s.weight * scaleDown;
    position += from->transformPoint(s.offsetPosition) * w;
    Quat r = from->rotation() * s.offsetRotation;
    // q and -q are the same rotation; add each on the animated side so they do not cancel.
    if (dot(r, animatedRotation) < 0) r = {-r.x, -r.y, -r.z, -r.w};
    sum = {sum.x + r.x * w, sum.y + r.y * w, sum.z + r.z * w, sum.w + r.w * w};
  }
  // Two blends stack up: if a source of weight 0.5 proposes x = 4 against an animated x = 0,
  // position is 2, and a constraint weight of 0.5 then gives 1.
  const Vec3 newPosition = lerp(animatedPosition, position, weight());
  const Quat newRotation = slerp(animatedRotation, sum.normalized(), weight());
  // Only the constrained parts are written, so a part switched off keeps its animated value; with
  // both off nothing is written.
  if (constrainPosition_ && constrainRotation_) constrained.setPositionAndRotation(newPosition, newRotation);
  else if (constrainPosition_) constrained.setPosition(newPosition);
  else if (constrainRotation_) constrained.setRotation(newRotation);
}

}  // namespace rl

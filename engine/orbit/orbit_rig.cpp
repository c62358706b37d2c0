/*
 * Each lateUpdate runs place, which first normalises the axes, then adds the blended ring's offset
 * to the followed position and turns the rig towards its aim. The target's own rotation plays no
 * part.
 */
#include "engine/orbit/orbit_rig.h"

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"

namespace rl {

Orbit OrbitRig::orbitAt(float vertical) const {
  float v = clamp01(vertical);
  // The lower half blends bottom to middle, the upper half middle to top.
  const Orbit& from = v <= 0.5f ? orbits[kBottom] : orbits[kMiddle];
  const Orbit& to = v <= 0.5f ? orbits[kMiddle] : orbits[kTop];
  // With the default rings, vertical 0.75 gives t = 0.5, so height 3.5 and radius 2.375.
  float t = v <= 0.5f ? v * 2 : (v - 0.5f) * 2;
  return {lerp(from.height, to.height, t), lerp(from.radius, to.radius, t)};
}

Vec3 OrbitRig::offsetFor(float heading, float vertical) const {
  Orbit ring = orbitAt(vertical);
  return Quat::angleAxis(heading, Vec3::up()) * Vec3{0, ring.height, -ring.radius};
}

void OrbitRig::lateUpdate() { place(); }

void OrbitRig::place() {
  normaliseAxes();
  Transform* centre = follow.get();
  if (!centre) return;
  Transform* aim = lookAt ? lookAt.get() : centre;
  Vec3 position = centre->position() + offsetFor(xAxis.value, yAxis.value);
  Vec3 toAim = aim->position() - position;
  // A rig almost on its aim has no direction to look along, so it keeps its rotation.
  Quat rotation = toAim.sqrLength() > 1e-10f ? Quat::lookRotation(toAim) : transform().rotation();
  transform().setPositionAndRotation(position, rotation);
}

void OrbitRig::normaliseAxes() {
  // For example, 190 becomes 370, wraps to 10 and ends as -170.
  xAxis.value = wrapAngle360(xAxis.value + 180.f) - 180.f;
  yAxis.value = clamp01(yAxis.value);
}

}  // namespace rl

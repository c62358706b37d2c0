#include "engine/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace rl {

namespace {
constexpr float kTiny = 1e-6f;

/// A unit direction perpendicular to `axis` that the mid joint should move
/// towards when the chain is straight and so gives no bend plane of its own.
Vec3 poleForStraightChain(const TwoBoneChain& chain, const TwoBoneGoal& goal, Vec3 axis) {
  if (goal.hint && goal.hintWeight > 0) {
    Vec3 p = projectOnPlane(*goal.hint - chain.rootPosition, axis).normalized();
    if (p.sqrLength() > 0) return p;
  }
  // No usable hint: bend towards the root's forward (knees forward in a
  // bind pose facing +Z), or its up when forward runs along the chain.
  Vec3 p = projectOnPlane(chain.rootRotation * Vec3::forward(), axis).normalized();
  if (p.sqrLength() > 0) return p;
  return projectOnPlane(chain.rootRotation * Vec3::up(), axis).normalized();
}

/// Shortest rotation of `from` onto `to` about `axis`, both perpendicular to
/// it; a half turn is taken about `axis` itself rather than any axis.
Quat turnAbout(Vec3 axis, Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  if (a.sqrLength() == 0 || b.sqrLength() == 0) return Quat::identity();
  if (dot(a, b) < -0.9999f) return Quat::angleAxis(180, axis);
  return Quat::fromTo(a, b);
}
}  // namespace

TwoBoneSolution solveTwoBoneIK(const TwoBoneChain& chain, const TwoBoneGoal& goal) {
  const Vec3 a = chain.rootPosition, b = chain.midPosition, c = chain.tipPosition;
  const Vec3 target = lerpUnclamped(c, goal.position, clamp01(goal.positionWeight));
  const Vec3 ab = b - a, bc = c - b;
  const float upper = ab.length(), lower = bc.length();
  TwoBoneSolution out{chain.rootRotation, chain.midRotation,
                      slerp(chain.tipRotation, goal.rotation, clamp01(goal.rotationWeight))};
  if (upper < kTiny || lower < kTiny) return out;  // a bone of no length cannot bend

  // 1. Bend at mid, within the current bend plane, to the angle whose
  //    triangle puts the tip at the target's distance from the root.
  const Vec3 at = target - a;
  const float reach = clamp(at.length(), std::abs(upper - lower) + 1e-5f, upper + lower);
  const float cosMid = clamp((upper * upper + lower * lower - reach * reach) / (2 * upper * lower), -1.f, 1.f);
  const float sinMid = std::sqrt(std::max(0.f, 1 - cosMid * cosMid));
  const Vec3 towardRoot = (-ab).normalized();
  Vec3 bendSide = projectOnPlane(bc, towardRoot).normalized();
  // A straight (or folded) chain has no bend plane: fold the tip away from the
  // pole, so that re-aiming from the root below swings mid towards it.
  if (bendSide.sqrLength() == 0) bendSide = -poleForStraightChain(chain, goal, ab.normalized());
  const Vec3 newBc = (towardRoot * cosMid + bendSide * sinMid) * lower;
  const Quat midTurn = turnAbout(cross(towardRoot, bendSide), bc, newBc);

  // 2. Swing from the root so the tip lies on the line to the target.
  Quat rootTurn = Quat::fromTo(ab + newBc, at);

  // 3. Turn the bend plane about that line towards the hint.
  const Vec3 line = at.normalized();
  const float hintWeight = clamp01(goal.hintWeight);
  if (goal.hint && hintWeight > 0 && line.sqrLength() > 0) {
    const Vec3 midNow = projectOnPlane(rootTurn * ab, line);
    const Vec3 hintSide = projectOnPlane(*goal.hint - a, line);
    if (midNow.length() > kTiny && hintSide.length() > kTiny) {
      const Quat twist = slerp(Quat::identity(), turnAbout(line, midNow, hintSide), hintWeight);
      rootTurn = twist * rootTurn;
    }
  }

  // World rotations: the root turn carries mid and tip along with it.
  out.rootRotation = (rootTurn * chain.rootRotation).normalized();
  out.midRotation = (rootTurn * midTurn * chain.midRotation).normalized();
  const Quat carriedTip = (rootTurn * midTurn * chain.tipRotation).normalized();
  out.tipRotation = slerp(carriedTip, goal.rotation, clamp01(goal.rotationWeight));
  return out;
}

}  // namespace rl

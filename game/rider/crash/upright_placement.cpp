#include "game/rider/crash/upright_placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/moto_controller.h"
#include "game/bike/moto_suspension_manager.h"

namespace rl {

namespace {

/// Rays start this far above the bike to find the ground under it.
constexpr float kGroundProbeHeight = 2.5f;
/// Room kept between the standing bike and a wall: sideways and behind...
constexpr float kSideRoom = 0.5f;
/// ...and ahead of its nose, so the rider can ride off with a little steer.
constexpr float kRoomAhead = 1.8f;
/// Heights above the ground at which walls are looked for (a kerb, a wall at the bar).
constexpr float kProbeHeights[] = {0.25f, 0.8f};
constexpr int kDirections = 16;
/// Rounds of moving away from walls; each sees the walls from the last spot.
constexpr int kRounds = 4;
/// The bike is never moved further than this from where it lies.
constexpr float kMostMoved = 4;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

/// The way the nose points, flattened; a bike standing on its nose or tail
/// points the way its top (or bottom) faces.
Vec3 headingOf(Quat rotation) {
  const Vec3 forward = rotation * Vec3::forward();
  Vec3 heading = flat(forward);
  if (heading.length() < 0.3f) heading = flat(rotation * Vec3::up()) * (forward.y > 0 ? -1.f : 1.f);
  return heading.length() > 1e-4f ? heading.normalized() : Vec3::forward();
}

/// Closest hit of static geometry along the ray, if any within `reach`.
bool staticHit(Physics& physics, Vec3 origin, Vec3 direction, float reach, RaycastHit& closest) {
  for (const RaycastHit& hit : physics.raycastAll(origin, direction, reach))
    if (!hit.rigidbody()) {
      closest = hit;
      return true;
    }
  return false;
}

/// Height of the ground under `at`, or `fallback` when there is none.
float groundUnder(Physics& physics, Vec3 at, float fallback) {
  RaycastHit hit;
  const Vec3 from{at.x, at.y + kGroundProbeHeight, at.z};
  return staticHit(physics, from, Vec3::down(), kGroundProbeHeight * 2, hit) ? hit.point.y : fallback;
}

/// How far from the bike's middle a wall in `direction` may come: half the
/// bike's length ahead and behind, half its width to the sides, plus room.
float roomNeeded(Vec3 direction, Vec3 heading, Vec3 halfSize) {
  const float along = dot(direction, heading);
  const float across = std::sqrt(std::max(0.f, 1 - along * along));
  const float ahead = along > 0 ? kRoomAhead : kSideRoom;
  return std::fabs(along) * (halfSize.z + ahead) + across * (halfSize.x + kSideRoom);
}

/// One round: the push away from every wall that comes closer than its room.
Vec3 pushFromWalls(Physics& physics, Vec3 middle, float ground, Vec3 heading, Vec3 halfSize) {
  Vec3 push;
  for (float height : kProbeHeights) {
    const Vec3 origin{middle.x, ground + height, middle.z};
    for (int i = 0; i < kDirections; ++i) {
      const float a = 2 * 3.14159265f * static_cast<float>(i) / kDirections;
      const Vec3 direction{std::sin(a), 0, std::cos(a)};
      const float room = roomNeeded(direction, heading, halfSize);
      RaycastHit hit;
      if (staticHit(physics, origin, direction, room, hit)) push -= direction * ((room - hit.distance) / 2);
    }
  }
  return push;
}

}  // namespace

UprightPose uprightPoseOf(const MotoController& bike, Physics& physics) {
  const Transform& body = bike.transform();
  const Vec3 heading = headingOf(body.rotation());
  const Quat upright = Quat::lookRotation(heading, Vec3::up());
  const BoxCollider* box = bike.gameObject().getComponent<BoxCollider>();
  const Vec3 halfSize = box ? box->size() * 0.5f : Vec3{0.2f, 0.3f, 0.6f};
  // The box's middle, turned upright about the spot under the body's origin.
  const Vec3 boxMiddle = box ? Vec3{box->center().x, 0, box->center().z} : Vec3{};
  const Vec3 origin = body.position();
  Vec3 middle = flat(origin) + upright * boxMiddle;
  float ground = groundUnder(physics, origin, origin.y);
  for (int round = 0; round < kRounds; ++round) {
    Vec3 push = pushFromWalls(physics, middle, ground, heading, halfSize);
    if (push.length() < 0.01f) break;
    middle += push;
    const Vec3 moved = flat(middle - (flat(origin) + upright * boxMiddle));
    if (moved.length() > kMostMoved) middle -= moved * (1 - kMostMoved / moved.length());
    ground = groundUnder(physics, middle, ground);
  }
  const Vec3 spot = middle - upright * boxMiddle;
  return {{spot.x, ground + kUprightLift, spot.z}, upright};
}

void placeUpright(MotoController& bike, const UprightPose& pose) {
  if (auto* suspension = bike.gameObject().getComponent<MotoSuspensionManager>()) suspension->ReturnToRest();
  // Written to the body's transform, so every body below it (suspension and
  // wheels) is put down with it, each at its place on the bike.
  bike.transform().setPositionAndRotation(pose.position, pose.rotation);
  for (RigidBody* body : bike.gameObject().getComponentsInChildren<RigidBody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
}

}  // namespace rl

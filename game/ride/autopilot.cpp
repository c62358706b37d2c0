#include "game/ride/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game.h"
#include "game/bike/moto_controller.h"

namespace rl {

namespace {

constexpr float kDegrees = 57.29578f;
/// Below this the bike counts as stopped.
constexpr float kStoppedSpeed = 1;

float cross(Vec2 a, Vec2 b) { return a.y * b.x - a.x * b.y; }  // > 0: b lies to the right of a (x right, z ahead)
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

struct Nearest {
  size_t segment = 0;
  float along = 0;  // metres from the segment's start
};

Nearest nearestOnRoute(const std::vector<Vec2>& route, Vec2 at) {
  Nearest best;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < route.size(); ++i) {
    const Vec2 a = route[i], b = route[(i + 1) % route.size()];
    const Vec2 ab = b - a;
    const float length = ab.length();
    const float along = length > 0 ? std::clamp(dot(at - a, ab) / length, 0.f, length) : 0.f;
    const Vec2 p = length > 0 ? a + ab * (along / length) : a;
    const float distance = (at - p).length();
    if (distance < bestDistance) {
      bestDistance = distance;
      best = {i, along};
    }
  }
  return best;
}

/// pointAhead from the route's point nearest to `at` (route of two points or more).
Vec2 pointAheadOf(const std::vector<Vec2>& route, Nearest n, float distance) {
  float left = n.along + distance;
  size_t i = n.segment;
  // Walk on along the segments; the loop is closed, so this always ends.
  for (size_t walked = 0; walked <= 4 * route.size(); ++walked) {
    const Vec2 a = route[i], b = route[(i + 1) % route.size()];
    const float length = (b - a).length();
    if (left <= length && length > 0) return a + (b - a) * (left / length);
    left -= length;
    i = (i + 1) % route.size();
  }
  return route[i];
}

/// routeTurnAhead from the route's point nearest to `at` (route of two points or more).
float turnAheadOf(const std::vector<Vec2>& route, Nearest n, float distance) {
  const Vec2 here = pointAheadOf(route, n, 0), next = pointAheadOf(route, n, 1);
  const Vec2 there = pointAheadOf(route, n, distance), beyond = pointAheadOf(route, n, distance + 1);
  const Vec2 a = next - here, b = beyond - there;
  if (a.length() < 1e-4f || b.length() < 1e-4f) return 0;
  return std::fabs(std::atan2(cross(a, b), dot(a, b))) * kDegrees;
}

}  // namespace

Vec2 pointAhead(const std::vector<Vec2>& route, Vec2 at, float distance) {
  if (route.empty()) return at;
  if (route.size() == 1) return route[0];
  return pointAheadOf(route, nearestOnRoute(route, at), distance);
}

float routeTurnAhead(const std::vector<Vec2>& route, Vec2 at, float distance) {
  if (route.size() < 2) return 0;  // every point ahead is the same one: no turn
  return turnAheadOf(route, nearestOnRoute(route, at), distance);
}

AutopilotCommand pursue(const AutopilotSettings& s, Vec2 position, Vec2 forward, float speed, Vec2 target,
                        float turnAhead) {
  const Vec2 toTarget = target - position;
  const float error = std::atan2(cross(forward, toTarget), dot(forward, toTarget)) * kDegrees;
  AutopilotCommand command;
  command.steer = std::clamp(error / s.fullSteerAngle, -1.f, 1.f);
  // The sharper the turn ahead, the closer the wanted speed is to cornerSpeed.
  const float sharpness = std::min(std::max(std::fabs(error), turnAhead) / 90.f, 1.f);
  const float wanted = s.cruiseSpeed + (s.cornerSpeed - s.cruiseSpeed) * sharpness;
  if (speed > wanted + 3) command.throttle = -1;
  else if (speed > wanted) command.throttle = 0;
  else command.throttle = std::clamp((wanted - speed) / 3.f, 0.3f, 1.f);
  return command;
}

void Autopilot::start() {
  if (!moto) moto = gameObject().getComponent<MotoController>();
}

void Autopilot::lateUpdate() {
  MotoController* bike = moto.get();
  if (!bike || !bike->enabled() || route.empty()) {
    lastAt_.reset();  // the bike may be put elsewhere before it rides again
    return;
  }
  apply(*bike, decide(*bike, game().time().deltaTime()));
}

AutopilotCommand Autopilot::decide(MotoController& bike, float dt) {
  const Transform& body = bike.gameObject().transform();
  const Vec3 position = body.position(), forward = body.forward();
  const float speed = bike.rb ? bike.rb->velocity().length() : 0.f;
  const Vec2 at{position.x, position.z};
  // The target and the turn ahead share the route's point nearest to the bike, found once.
  Vec2 target;
  float turnAhead = 0;
  if (route.size() < 2) {
    target = pointAhead(route, at, settings.lookAhead);
  } else {
    const Nearest n = nearestOnRoute(route, at);
    target = pointAheadOf(route, n, settings.lookAhead);
    turnAhead = turnAheadOf(route, n, settings.previewDistance);
  }
  AutopilotCommand command = pursue(settings, at, {forward.x, forward.z}, speed, target, turnAhead);

  const float moved = lastAt_ && dt > 0 ? (at - *lastAt_).length() / dt : speed;
  lastAt_ = at;
  if (backOffLeft_ > 0) {
    backOffLeft_ -= dt;
    return {.throttle = -1, .steer = backOffSteer_};
  }
  slowFor_ = (moved < kStoppedSpeed && command.throttle > 0) ? slowFor_ + dt : 0.f;
  if (slowFor_ >= settings.stuckSeconds) {
    slowFor_ = 0;
    backOffLeft_ = settings.backOffSeconds;
    // Backing up with the steer reversed swings the nose towards where the pursuit wants it.
    backOffSteer_ = command.steer >= 0 ? -1.f : 1.f;
    return {.throttle = -1, .steer = backOffSteer_};
  }
  return command;
}

void Autopilot::apply(MotoController& bike, const AutopilotCommand& command) {
  bike.customSteerAxis = command.steer;
  bike.customAccelerationAxis = command.throttle;
  bike.customLeanAxis.setValue(command.steer);
  // The raw throttle is what one held drive button gives: 2 forward, -2 back.
  const float raw = command.throttle > 0 ? 2.f : command.throttle < 0 ? -2.f : 0.f;
  bike.rawCustomAccelerationAxis.setValue(raw);
  bike.wheelieInput = false;
}

}  // namespace rl

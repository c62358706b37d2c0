#pragma once
// Autopilot: rides a bike around a closed route (the street loops of
// street_loop.h) by writing the bike controller's inputs, as the touch
// controls would, for load tests with many riders.
//
// Steering is pure pursuit: aim at the point `lookAhead` metres further along
// the route than the route's point nearest the bike, steer in proportion to
// the heading error (full steer at `fullSteerAngle`) and lean with the steer.
// Speed: hold `cruiseSpeed`, slowed towards `cornerSpeed` as the heading error
// or the turn of the route within `previewDistance` grows (so the bike has
// slowed down before it reaches a crossing where the route turns); brake
// when well above the wanted speed.
//
// It avoids stopping: when the bike has moved slower than 1 m/s for
// `stuckSeconds` while asking to go, it backs off with the steer reversed for
// `backOffSeconds`, then rides on. How far the bike moved counts, not its
// body's speed: a bike pushing into a wall keeps a speed into it that the wall
// takes back every step, and it would grind along the wall until its rider
// touched it and fell. While the crash system has switched the
// controller off, the autopilot waits (a BotRecovery beside it gets the rider
// back on).
//
// It writes in lateUpdate, after every update() (the touch controls' too),
// so its values are what the next physics step reads.
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class MotoController;

/// What the autopilot asks of a bike this frame.
struct AutopilotCommand {
  float throttle = 0;  ///< -1 (full brake) .. 1 (full throttle)
  float steer = 0;     ///< -1 (left) .. 1 (right)
};

struct AutopilotSettings {
  float cruiseSpeed = 12;
  float cornerSpeed = 5;
  float lookAhead = 10;
  float previewDistance = 30;
  float fullSteerAngle = 35;
  float stuckSeconds = 2;
  float backOffSeconds = 1.5f;
};

/// The point `distance` metres along the closed `route` from the route's
/// point nearest `at` (x, z).
Vec2 pointAhead(const std::vector<Vec2>& route, Vec2 at, float distance);
/// How many degrees (0 .. 180) the route's direction turns between its point
/// nearest `at` and the point `distance` metres further along.
float routeTurnAhead(const std::vector<Vec2>& route, Vec2 at, float distance);
/// The steer and throttle towards `target` (x, z) for a bike at `position`
/// heading along `forward` (x, z, need not be unit) at `speed`, with the
/// route turning by `turnAhead` degrees soon.
AutopilotCommand pursue(const AutopilotSettings& settings, Vec2 position, Vec2 forward, float speed, Vec2 target,
                        float turnAhead = 0);

class Autopilot : public Behaviour {
 public:
  std::vector<Vec2> route;
  AutopilotSettings settings;
  /// The bike it rides; the controller on the same object when not set.
  Ref<MotoController> moto;

  void start() override;
  void lateUpdate() override;

 private:
  AutopilotCommand decide(MotoController& bike, float dt);
  void apply(MotoController& bike, const AutopilotCommand& command);

  /// Where the bike was at the last decision (x, z), if there was one.
  std::optional<Vec2> lastAt_;
  float slowFor_ = 0;
  float backOffLeft_ = 0;
  float backOffSteer_ = 0;
};

}  // namespace rl

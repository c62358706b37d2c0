// Headless physics demo: a wheel-and-body rig rolls down a ramp onto flat
// ground and comes to rest; a short trace of its motion goes to standard output.
// Exit code 0 when it came to rest in time, 1 otherwise.
#include <cmath>
#include <cstdio>

#include "apps/physics-demo/wheel_rig.h"
#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"

namespace {

using namespace rl;

constexpr float kSlopeDegrees = 10.f;
constexpr float kTraceEvery = 1.f;     // seconds between trace lines
constexpr float kGiveUpAfter = 40.f;   // seconds
constexpr float kRestSpeed = 0.02f;    // m/s

void staticBox(Game& game, const char* name, Vec3 center, Vec3 size, Quat rotation = {}) {
  GameObject& o = game.create(name);
  o.transform().setPositionAndRotation(center, rotation);
  o.addComponent<BoxCollider>().setSize(size);
}

/// A ramp 8 m long descending towards +z, its foot flush with the ground at z = 3.9.
/// Returns the height of its surface at z.
float buildRamp(Game& game) {
  const float tilt = kSlopeDegrees * kDeg2Rad;
  const float thickness = 0.2f, centerY = 0.6f;
  staticBox(game, "ramp", {0, centerY, 0}, {4, thickness, 8}, Quat::angleAxis(kSlopeDegrees, Vec3::right()));
  return centerY + 0.5f * thickness / std::cos(tilt);  // at z = 0; falls by tan(tilt) per metre
}

}  // namespace

int main() {
  Game game(GameConfig{.logToFile = false, .name = "physics-demo"});
  physicsOf(game);
  staticBox(game, "ground", {0, -0.5f, 0}, {200, 1, 200});
  const float rampTop = buildRamp(game);
  const WheelRigShape shape;
  const float startZ = -3.f;
  const float surface = rampTop - startZ * std::tan(kSlopeDegrees * kDeg2Rad);
  const WheelRig rig = buildWheelRig(game, {0, surface + shape.wheelRadius + 0.02f, startZ}, shape);

  std::printf("wheel-and-body rig on a %.0f degree ramp (%.0f kg body, two %.0f kg wheels)\n", kSlopeDegrees,
              shape.bodyMass, shape.wheelMass);
  std::printf("%6s %8s %8s %8s %10s\n", "t (s)", "z (m)", "y (m)", "v (m/s)", "spin (r/s)");
  const float dt = game.config().fixedStep;
  const int traceSteps = static_cast<int>(std::lround(kTraceEvery / dt));
  float restFor = 0;
  for (int step = 0; step * dt < kGiveUpAfter; ++step) {
    game.frame(dt);
    const float t = (step + 1) * dt;
    const float speed = rig.body->velocity().length();
    if ((step + 1) % traceSteps == 0)
      std::printf("%6.2f %8.3f %8.3f %8.3f %10.2f\n", t, rig.body->position().z, rig.body->position().y, speed,
                  rig.leftWheel->angularVelocity().x);
    restFor = speed < kRestSpeed ? restFor + dt : 0;
    if (restFor >= 1.f) {
      std::printf("at rest after %.2f s, %.2f m past the foot of the ramp\n", t - restFor,
                  rig.body->position().z - 3.9f);
      return 0;
    }
  }
  std::printf("still moving after %.0f s\n", kGiveUpAfter);
  return 1;
}

// The rider's lean targets, moved by the owner copy of the bike controller
// every frame and published through the rider posing component.
#include "game/bike/moto_controller.h"
#include "game/rider/moto_procedural_ik_handler.h"

namespace rl {

namespace {

/// Forward lean lag rate (per second) and the share of angleOnWheelie kept off a wheelie.
constexpr float kForwardRate = 5;
constexpr float kForwardShareOffWheelie = 0.1f;
/// Sideways lean lag rate (per second), the lean at full steer and the lean held on a wheelie.
constexpr float kSidewaysRate = 2.5f;
constexpr float kSidewaysAtFullSteer = 40;
constexpr float kSidewaysOnWheelie = 35;

}  // namespace

void MotoController::leanRider(float dt) {
  MotoProceduralIKHandler* rider = qzMPIKH.get();
  if (!rider) return;
  // Both are first-order lags with uncapped factors: a frame longer than
  // 1/rate overshoots, which the rider's pose tolerates.
  const float forward = rider->leanFowardAngle.value();
  const float forwardTarget = isOnWheelie ? angleOnWheelie : kForwardShareOffWheelie * angleOnWheelie;
  rider->leanFowardAngle.setValue(forward + dt * kForwardRate * (forwardTarget - forward));

  const float sideways = rider->leanSidewaysAngle.value();
  const float steer = customSteerAxis;
  if (isOnWheelie) {
    // The rider keeps leaning to the side of the last steer while it is centred.
    if (steer != 0) lastLeft = steer < 0;
    const float target = lastLeft ? kSidewaysOnWheelie : -kSidewaysOnWheelie;
    rider->leanSidewaysAngle.setValue(sideways + dt * kSidewaysRate * (target - sideways));
  } else {
    rider->leanSidewaysAngle.setValue(sideways + (steer * kSidewaysAtFullSteer - sideways) * dt * kSidewaysRate);
  }
  rider->isOnWheelie.setValue(isOnWheelie);
}

}  // namespace rl

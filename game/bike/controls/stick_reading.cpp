/*
 * Each reading comes from one source: an active widget, else the keys and pad merged, else
 * whatever direction the widget reports.
 */
#include "game/bike/controls/stick_reading.h"

#include "engine/ui/joystick.h"
#include "game/bike/controls/control_binding.h"
#include "game/bike/controls/driving_keys.h"

namespace rl {

namespace {

Vec2 keysAndPad(const Input& input, const Gamepad* pad, const DrivingKeys& keys) {
  Vec2 stick;
  if (pad && pad->connected()) stick = {pad->axis(bindings::kStickX), pad->axis(bindings::kStickY)};
  // Only the keys: the pad's own steer inputs are the stick read above.
  auto keyHolds = [&input](const ControlBinding& b) {
    return (b.key && input.key(*b.key)) || (b.secondKey && input.key(*b.secondKey));
  };
  const bool leftKey = keyHolds(keys.binding(DrivingAction::SteerLeft));
  const bool rightKey = keyHolds(keys.binding(DrivingAction::SteerRight));
  // Both steer keys together cancel out and leave the pad's x; one alone replaces it, so pad x 0.3
  // with the left key gives -1.
  if (leftKey != rightKey) stick.x = leftKey ? -1.f : 1.f;
  if (keys.binding(DrivingAction::Wheelie).heldNow(input, pad)) stick.y = -1;
  return stick;
}

}  // namespace

Vec2 readStick(const Joystick* widget, const Input& input, const Gamepad* pad, const DrivingKeys& keys) {
  if (widget && widget->active()) return widget->direction();
  const Vec2 standIn = keysAndPad(input, pad, keys);
  // Exactly 0 on both axes counts as no input.
  if (standIn.x != 0 || standIn.y != 0) return standIn;
  return widget ? widget->direction() : Vec2{};
}

}  // namespace rl

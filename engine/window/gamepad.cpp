/*
 * Gathers raw stick, trigger and button changes as they arrive, and beginFrame() latches the
 * button changes into the held, down and up states a frame reads. Axes skip that latch, so axis()
 * sees the latest value set.
 */
#include "engine/window/gamepad.h"

#include <cmath>

#include "engine/math/scalar.h"

namespace rl {

float Gamepad::axis(GamepadAxis a) const {
  float v = axes_[static_cast<size_t>(a)];
  float magnitude = std::abs(v);
  if (magnitude < kDeadZone) return 0;
  // Rescaling avoids a jump at the dead zone's edge: 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and
  // 0.15 gives 0.
  return sign(v) * clamp01((magnitude - kDeadZone) / (1 - kDeadZone));
}

void Gamepad::setConnected(bool connected) {
  connected_ = connected;
  if (connected) return;
  axes_.fill(0);
  // Going through setButton() records a release edge for each button still down, which the next
  // beginFrame() reports.
  for (size_t b = 0; b < kButtons; ++b) setButton(static_cast<GamepadButton>(b), false);
}

void Gamepad::setAxis(GamepadAxis a, float value) {
  bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
  axes_[static_cast<size_t>(a)] = trigger ? clamp01(value) : clamp(value, -1.f, 1.f);
}

void Gamepad::setButton(GamepadButton b, bool down) {
  size_t i = index(b);
  if (down && !raw_[i]) pressed_[i] = true;
  if (!down && raw_[i]) released_[i] = true;
  raw_[i] = down;
}

void Gamepad::beginFrame() {
  down_ = pressed_;
  up_ = released_;
  held_ = raw_;  // a press and release between two frames: down and up, not held
  pressed_.fill(false);
  released_.fill(false);
}

}  // namespace rl

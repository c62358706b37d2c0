#pragma once
// The keys and gamepad inputs that hold one control besides a finger. A
// connected pad and the keyboard drive the very same buttons and the joystick
// a finger would, so every rule of the touch controls holds for them too.
#include <optional>

#include "engine/core/input.h"
#include "engine/window/gamepad.h"

namespace rl {

struct ControlBinding {
  std::optional<Key> key;
  /// A second key for the same control (arrows and WASD both drive).
  std::optional<Key> secondKey;
  std::optional<GamepadButton> padButton;
  /// Holds the control once it reaches padAxisThreshold; a negative threshold
  /// holds it at or below that value (a stick pushed left).
  std::optional<GamepadAxis> padAxis;
  float padAxisThreshold = 0.5f;

  /// Held now by a key or by the pad (an absent or disconnected pad holds nothing).
  bool heldNow(const Input& input, const Gamepad* pad) const;
};

/// The game's bindings. Triggers are throttle (right) and brake (left); the
/// left stick is the joystick, and in button mode it also holds the steer
/// buttons from half deflection, as the d-pad does; the south face button is
/// the wheelie.
namespace bindings {
inline constexpr ControlBinding kThrottle{Key::Up, Key::W, std::nullopt, GamepadAxis::RightTrigger, 0.5f};
inline constexpr ControlBinding kBrake{Key::Down, Key::S, std::nullopt, GamepadAxis::LeftTrigger, 0.5f};
inline constexpr ControlBinding kSteerLeft{Key::Left, Key::A, GamepadButton::DpadLeft, GamepadAxis::LeftX, -0.5f};
inline constexpr ControlBinding kSteerRight{Key::Right, Key::D, GamepadButton::DpadRight, GamepadAxis::LeftX, 0.5f};
inline constexpr ControlBinding kWheelie{Key::Space, std::nullopt, GamepadButton::South, std::nullopt, 0.5f};
inline constexpr ControlBinding kThrottleWheelie{Key::E, std::nullopt, GamepadButton::RightShoulder, std::nullopt, 0.5f};
/// Holds the engine on its rev limiter (a sound only: the bike's drive ignores it).
inline constexpr ControlBinding kRevCut{Key::Q, std::nullopt, GamepadButton::West, std::nullopt, 0.5f};
/// The pad's stick standing in for the joystick.
inline constexpr GamepadAxis kStickX = GamepadAxis::LeftX;
inline constexpr GamepadAxis kStickY = GamepadAxis::LeftY;
}  // namespace bindings

}  // namespace rl

#pragma once
// State of the first connected game controller, one per game
// (game.context().get<Gamepad>()), in the layout SDL's GameController
// database normalises every pad to.
//
// Like Input, raw changes arrive between frames (from the window, or a test)
// and beginFrame() turns them into this frame's held state and edges.
#include <array>
#include <cstddef>

namespace rl {

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton {
  South, East, West, North,  // A, B, X, Y on an Xbox pad
  Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};

class Gamepad {
 public:
  /// Stick readings with less deflection than this read 0; the rest of the
  /// range is stretched back to 0..1.
  static constexpr float kDeadZone = 0.15f;

  bool connected() const { return connected_; }
  /// Sticks in -1..1 with +X right and +Y up; triggers in 0..1.
  float axis(GamepadAxis a) const;
  bool button(GamepadButton b) const { return held_[index(b)]; }
  bool buttonDown(GamepadButton b) const { return down_[index(b)]; }
  bool buttonUp(GamepadButton b) const { return up_[index(b)]; }

  // ---- fed by a backend ------------------------------------------------------------------------
  /// Disconnecting releases every button and centres every axis.
  void setConnected(bool connected);
  /// Raw value: sticks -1..1 (+Y up), triggers 0..1.
  void setAxis(GamepadAxis a, float value);
  void setButton(GamepadButton b, bool down);
  /// Makes the raw changes since the last call this frame's state.
  void beginFrame();

 private:
  static size_t index(GamepadButton b) { return static_cast<size_t>(b); }
  static constexpr size_t kButtons = static_cast<size_t>(GamepadButton::Count);
  static constexpr size_t kAxes = static_cast<size_t>(GamepadAxis::Count);

  bool connected_ = false;
  std::array<float, kAxes> axes_{};
  std::array<bool, kButtons> raw_{}, pressed_{}, released_{};
  std::array<bool, kButtons> held_{}, down_{}, up_{};
};

}  // namespace rl

#pragma once
// MobileController0: turns the on-screen controls into the bike's inputs. It
// sits on the bike next to MotoController and acts only on the owner copy
// (it writes the controller's owner-only replicated inputs); remote copies
// leave every input as the network delivers it.
//
// Two control modes, chosen in the options menu and kept under the preference
// "jm" (1 joystick, the default; 0 buttons):
//   joystick mode - the floating joystick steers and leans the bike and asks
//                   for a wheelie when pulled down; the left, right and
//                   wheelie buttons are hidden;
//   button mode   - the left and right buttons steer and lean through the
//                   axis smoother, the wheelie button asks for a wheelie and
//                   the throttle-wheelie button also counts into the throttle.
// Throttle and brake are buttons in both modes.
//
// Lifecycle:
//   start()   finds the tagged "Backward", "Left" and "Right" buttons, its
//             MotoController and the scene's joystick; if the local player's
//             bike exists, applies the stored mode to that bike's controls
//   update()  writes the controller's inputs from the controls' state now
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/joystick.h"
#include "game/bike/controls/mobile_button_handler.h"

namespace rl {

class MotoController;

class MobileController0 : public Behaviour {
 public:
  Ref<MotoController> motoController;
  /// Throttle button (authored).
  Ref<MobileButtonHandler> forward;
  /// Brake / reverse, steer left and steer right: found by tag at start.
  Ref<MobileButtonHandler> backward;
  Ref<MobileButtonHandler> left;
  Ref<MobileButtonHandler> right;
  /// Wheelie request in button mode (authored).
  Ref<MobileButtonHandler> wheelie;
  /// Counts into the throttle in button mode; may be the same as `wheelie` (authored).
  Ref<MobileButtonHandler> wheelie1;
  /// The scene's floating joystick, found at start.
  Ref<Joystick> joystick;
  /// true = joystick mode, false = button mode.
  bool isJoystick = false;

  /// Tags of the buttons found at start.
  static constexpr const char* kBackwardTag = "Backward";
  static constexpr const char* kLeftTag = "Left";
  static constexpr const char* kRightTag = "Right";

  /// Shows the joystick or the left/right/wheelie buttons and stores the mode.
  void ChangeControllerMode(bool isJoystick);
  /// The axis smoother, over this frame's time: with instruction (a sum of
  /// button values) v = 2 x instruction; isRaw sets the axis to v; otherwise a
  /// non-zero v moves it by v x sensitivity per second within -1 .. 1, and no
  /// input lets it fall back towards 0 by gravity per second without crossing 0.
  /// Updates `axis` in place and returns it.
  float MobileInput(int instruction, float& axis, float sensitivity, float gravity, bool isRaw);

  void start() override;
  void update() override;

 private:
  void findButtons();
  void applyStoredModeToLocalBike();
  void joystickModeInputs(MotoController& moto, float dt);
  void buttonModeInputs(MotoController& moto);
};

}  // namespace rl

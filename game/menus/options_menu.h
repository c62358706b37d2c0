#pragma once
// OptionsMenu: the options the player reaches from the menu and the play
// screen — the sound volume (the mixer's "Volume"), the quality level,
// shadows of the main light, the control mode of the local bike, and a
// respawn at a chosen spawn point.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Light;

class OptionsMenu : public Behaviour {
 public:
  /// Declared with the screen; nothing reads it.
  float volume = 0;
  /// The scene's main light (the registered main light when not set).
  Ref<Light> light;

  /// Sets the mixer's "Volume" to `decibels`, in the mixer's own units.
  void SetVolume(float decibels);
  /// Quality level 0 (best), 1 and 2.
  void high();
  void Med();
  void low();
  /// The local bike's controls: joystick or buttons.
  void SetMode(bool isJoystick);
  /// Soft shadows from the main light, or none.
  void SetShadows(bool isOn);
  /// Moves the local bike to spawn point `at` (position only); an index
  /// outside the list does nothing.
  void Respawn(int at);

 private:
  Light* mainLight();
};

}  // namespace rl

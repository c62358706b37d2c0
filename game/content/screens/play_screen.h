#pragma once
// The on-screen controls of the play scene, on one screen canvas that scales
// with the window (every widget is anchored to a corner or an edge):
//   bottom left  "Esquerda" (tag "Left") and "Direita" (tag "Right") steer
//                buttons with "Grau" (the wheelie button) above them, or, in
//                joystick mode, the floating "Joystick" over the left of the screen;
//   bottom right "Acelerar" (throttle), "Freio" (tag "Backward", brake and
//                reverse) and "Acelerar + grau" (throttle with wheelie);
//   top left     the speed readout in km/h.
// Keys: arrows or WASD, space for the wheelie, E for throttle with wheelie. A
// gamepad: right/left triggers throttle/brake, the left stick (or the d-pad)
// steers, the south face button is the wheelie, the right shoulder throttle
// with wheelie.
//
// Building the screen also publishes its buttons and readout in the game's
// context (PlayScreenControls) and registers the controls fitting, so every
// bike built afterwards carries a MobileController0 wired to this screen and
// the local bike shows its speed here. The widgets keep the visibility they
// are built with (everything shown) until the local bike's controls apply the
// stored mode.
#include "engine/core/game.h"

namespace rl {

/// Returns the screen's root (the canvas object "Controles").
GameObject& buildPlayScreen(Game& game);

}  // namespace rl

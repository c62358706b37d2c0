#pragma once
// WorkshopMouseOrbit: turns the workshop's orbit camera with the mouse, for
// players without a touch screen. A look drag (a mouse button held, started
// on free screen space, never on a widget) turns the rig round the bike with
// its sideways motion and moves it between its lower and upper rings with its
// up and down motion. Fingers turn the rig through DragCamera.
#include "engine/core/behaviour.h"

namespace rl {

class WorkshopMouseOrbit : public Behaviour {
 public:
  /// Degrees of heading per unit of the "Mouse X" axis (0.1 per pixel): 0.3 degrees per pixel.
  static constexpr float kHeadingPerUnit = 3;
  /// Rig height (0 … 1, bottom to top ring) per unit of the "Mouse Y" axis: the whole range over 300 pixels.
  static constexpr float kVerticalPerUnit = 1.f / 30;

  void update() override;
};

}  // namespace rl

#pragma once
// DragCamera: turns the workshop's orbit camera by dragging the first finger
// sideways across the middle third of the screen, every physics step.
//
// A finger outside the middle third turns nothing and leaves lastX as it was,
// so coming back continues from the last counted position; lifting every
// finger forgets it.
#include <optional>

#include "engine/core/behaviour.h"

namespace rl {

class DragCamera : public Behaviour {
 public:
  /// The previous counted touch x in pixels; none after all fingers left.
  std::optional<float> lastX;

  /// Degrees of heading per pixel of drag.
  static constexpr float kHeadingPerPixel = 0.3f;

  void fixedUpdate() override;

  /// Whether x lies in the middle third of a screen `width` pixels wide
  /// (the third rounded towards zero).
  static bool inMiddleThird(float x, float width);
};

}  // namespace rl

#pragma once
// Cinetouch: turns an orbiting camera rig by dragging on a TouchField, every
// frame: sideways drags turn the heading, vertical drags move between the
// rig's bottom and top rings.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class OrbitRig;
class TouchField;

class Cinetouch : public Behaviour {
 public:
  Ref<OrbitRig> cineCam;
  Ref<TouchField> touchField;
  float SenstivityX = 2;
  float SenstivityY = 2;

  /// Degrees of heading per pixel of drag per second, before SenstivityX.
  static constexpr float kHeadingPerPixel = 200;

  void update() override;
};

}  // namespace rl

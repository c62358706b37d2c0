#pragma once
// Keeps every remote bike's name plate above its bike and turned to the
// camera, every frame. The plate body (the first child of a bike's NamePlate)
// is put 2.5 m above the bike body along the world's up axis; once the local
// player's bike exists and the scene has the rider camera, the plate body's
// forward axis points along the way from the camera to it, world up as up.
// Before that the plates keep their previous rotation. Nothing is smoothed.
// The local player's own bike has no plate and is skipped. It runs after the
// frame's updates, once the bikes have their pose for the frame and the rider
// camera (made before it) has moved.
#include "engine/core/behaviour.h"

namespace rl {

/// Height of a plate above its bike's body, metres.
inline constexpr float kNamePlateHeight = 2.5f;

class ShowNames : public Behaviour {
 public:
  void lateUpdate() override;
};

}  // namespace rl

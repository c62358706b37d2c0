#pragma once
// The bike a camera should follow, kept in game.context(): the owner copy of
// the local player's bike writes its body node here on its first frame, and
// any follow or rider camera reads it every frame. The Ref reads as absent
// once that bike is gone, so a camera with no bike simply holds still.
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace rl {

struct BikeCameraTarget {
  Ref<Transform> target;
};

}  // namespace rl

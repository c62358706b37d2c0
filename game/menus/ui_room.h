#pragma once
// UiRoom: while its object is active, the screens of its scene need `room`
// canvas units in view (UiScale::roomNeeded), so a larger UI size grows them
// only as far as their whole layout still fits the screen.
#include "engine/core/behaviour.h"
#include "engine/math/vector.h"

namespace rl {

class UiRoom : public Behaviour {
 public:
  Vec2 room;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace rl

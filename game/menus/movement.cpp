/*
 * Scales the velocity by the frame's elapsed time, making speed independent of frame rate.
 */
#include "game/menus/movement.h"

#include "engine/core/game.h"

namespace rl {

void Movement::update() {
  Transform& t = transform();
  t.setPosition(t.position() + movementVector * game().time().deltaTime());
}

}  // namespace rl

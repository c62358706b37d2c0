/*
 * Adds the field's current drag to the rig's two axes, scaled by sensitivity and frame time;
 * without either reference nothing moves.
 */
#include "game/camera/cinetouch.h"

#include "engine/core/game.h"
#include "engine/orbit/orbit_rig.h"
#include "game/camera/touch_field.h"

namespace rl {

void Cinetouch::update() {
  if (!cineCam || !touchField) return;
  float dt = game().time().deltaTime();
  Vec2 drag = touchField->TouchDist;
  cineCam->xAxis.value += drag.x * kHeadingPerPixel * SenstivityX * dt;
  cineCam->yAxis.value += drag.y * SenstivityY * dt;
}

}  // namespace rl

/*
 * Overwrites the yaw with the running angle and only then advances it, so the first update shows
 * the starting value.
 */
#include "game/menus/rotate_in_y_axis.h"

#include "engine/core/game.h"
#include "engine/math/scalar.h"

namespace rl {

void RotateInYAxis::update() {
  Transform& t = transform();
  Vec3 euler = t.eulerAngles();
  t.setEulerAngles({euler.x, angle, euler.z});
  angle += game().time().deltaTime() * rotationsPerSecond * 2 * kPi;
}

}  // namespace rl

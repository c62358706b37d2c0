/*
 * Picks the main light by asking the game for the first enabled one.
 */
#include "engine/render/light.h"

#include "engine/core/game.h"

namespace rl {

Light* Light::main(Game& game) {
  return game.findFirst<Light>([](const Light& l) { return l.enabled(); });
}

}  // namespace rl

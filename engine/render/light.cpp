#include "engine/render/light.h"

#include "engine/core/game.h"

namespace rl {

Light* Light::main(Game& game) {
  for (Light* l : game.findAll<Light>())
    if (l->enabled()) return l;
  return nullptr;
}

}  // namespace rl

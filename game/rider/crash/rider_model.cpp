#include "game/rider/crash/rider_model.h"

#include "engine/core/game.h"

namespace rl {

GameObject* riderModelOf(GameObject& bike) {
  // The rider model is the node that carries the skeleton's hips.
  for (Transform* node : bike.getComponentsInChildren<Transform>(true))
    if (node->find("mixamorig:Hips")) return &node->gameObject();
  return nullptr;
}

}  // namespace rl

/*
 * Merges one surface value of two touching materials into the value for their contact.
 */
#include "engine/physics/physic_material.h"

#include <algorithm>

namespace rl {

float combineMaterialValues(float valueA, PhysicMaterialCombine a, float valueB, PhysicMaterialCombine b) {
  // The enum's declaration order is the precedence, so reordering its values changes results:
  // Average against Multiply multiplies.
  switch (std::max(a, b)) {
    case PhysicMaterialCombine::Average: return 0.5f * (valueA + valueB);
    case PhysicMaterialCombine::Minimum: return std::min(valueA, valueB);
    case PhysicMaterialCombine::Multiply: return valueA * valueB;
    case PhysicMaterialCombine::Maximum: return std::max(valueA, valueB);
  }
  return valueA;
}

}  // namespace rl

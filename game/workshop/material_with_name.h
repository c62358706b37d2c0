#pragma once
// MaterialWithName: one paint slot of a piece. The piece fills `material`
// (an instance private to the piece's renderer) and `name` when it resolves
// its slots; `index` and `enabled` are authored with the bike.
#include <cstdint>
#include <string>

#include "engine/render/material.h"

namespace rl {

struct MaterialWithName {
  /// The renderer's own instance at `index`; null until resolved.
  MaterialPtr material;
  /// "Primary" or "Secondary" once resolved: the choice the slot chooser shows.
  std::string name;
  /// Position of the slot's material in the piece renderer's material list.
  int32_t index = 0;
  /// The piece has this slot at all; a disabled slot is never resolved, painted or replicated.
  bool enabled = false;
};

}  // namespace rl

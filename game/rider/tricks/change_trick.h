#pragma once
// ChangeTrick: a trick choice button of the play screen (and its key). It
// writes its trick index (-1: no trick) to the local player's bike's
// TricksController; without a local bike it does nothing.
//
// Lifecycle:
//   update()  the key, when one is set, selects like a press of the button
#include <cstdint>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/input.h"

namespace rl {

class ChangeTrick : public Behaviour {
 public:
  /// The index this button selects; -1 for none.
  int32_t value = -1;
  std::optional<Key> key;

  /// Writes `value` to Active of the local bike's TricksController.
  void SelectTrick(int32_t value);

  void update() override;
};

}  // namespace rl

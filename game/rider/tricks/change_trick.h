#pragma once
// ChangeTrick: a trick choice button of the play screen (and its key). It
// writes its trick index (-1: no trick) to the local player's bike's
// TricksController; without a local bike it does nothing.
//
// Lifecycle:
//   update()  the key, when one is set, selects like a press of the button;
//             the button's face shows whether its choice is the local bike's
#include <cstdint>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/input.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "game/rider/tricks/local_tricks.h"

namespace rl {

class Image;
class TricksController;

class ChangeTrick : public Behaviour {
 public:
  /// The index this button selects; -1 for none.
  int32_t value = -1;
  std::optional<Key> key;
  /// The button's face; may be absent.
  Ref<Image> face;
  static constexpr Color kChosenFace{0.95f, 0.6f, 0.1f, 0.95f};
  static constexpr Color kOtherFace{0.22f, 0.24f, 0.28f, 0.75f};

  /// Writes `value` to Active of the local bike's TricksController.
  void SelectTrick(int32_t value);

  void update() override;

 private:
  LocalTricks localTricks_;
};

}  // namespace rl

/*
 * Tries the keys, then the pad button, then the pad axis, stopping at the first that holds.
 */
#include "game/bike/controls/control_binding.h"

namespace rl {

bool ControlBinding::heldNow(const Input& input, const Gamepad* pad) const {
  if (key && input.key(*key)) return true;
  if (secondKey && input.key(*secondKey)) return true;
  if (!pad || !pad->connected()) return false;
  if (padButton && pad->button(*padButton)) return true;
  if (!padAxis) return false;
  const float value = pad->axis(*padAxis);
  // With threshold -0.5, a reading of -0.7 holds and 0.7 does not.
  return padAxisThreshold >= 0 ? value >= padAxisThreshold : value <= padAxisThreshold;
}

}  // namespace rl

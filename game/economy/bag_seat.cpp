/*
 * Places the bag by a first-match scan, so the order of raisers settles which active piece wins.
 */
#include "game/economy/bag_seat.h"

#include "engine/core/object.h"

namespace rl {

void BagSeat::seat() {
  for (const Raiser& raiser : raisers)
    if (const GameObject* piece = raiser.piece.get(); piece && piece->activeSelf())
      return transform().setLocalPosition(raiser.position);
  transform().setLocalPosition(usual);
}

}  // namespace rl

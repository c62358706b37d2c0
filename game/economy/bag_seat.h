#pragma once
// BagSeat: where the delivery bag rides on its bike, on every copy. The bag
// sits at `usual` (behind the seat, on the rack where the bike has one)
// unless one of `raisers`, workshop pieces that take the same place (a top
// box, a grab rail), is fitted; then it sits on top of the first fitted one,
// so the bag and the pieces never cut into each other. Checked on every
// frame while the bag shows, so a piece changed in the workshop, here or by
// the rider on another device, moves the bag at once.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class BagSeat : public Behaviour {
 public:
  struct Raiser {
    /// The piece the bag rides on top of while it is shown; may be absent.
    Ref<GameObject> piece;
    /// The bag's local position on its bike then.
    Vec3 position;
  };
  /// The bag's local position on its bike while no raiser is fitted.
  Vec3 usual;
  std::vector<Raiser> raisers;

  void onEnable() override { seat(); }
  void update() override { seat(); }

 private:
  void seat();
};

}  // namespace rl

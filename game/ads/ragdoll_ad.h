#pragma once
// RagdollAd: sits beside a Rewarded placement and counts towards a limit,
// starting over at 0 when the count reaches it. Nothing in the game counts
// yet and nothing shows an ad through it.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/ads/rewarded.h"

namespace rl {

class RagdollAd : public Behaviour {
 public:
  // ---- authored -------------------------------------------------------------------------------------
  int32_t amountFall = 0;
  int32_t Limit = 0;

  void start() override { r = gameObject().getComponent<Rewarded>(); }
  void update() override {
    if (amountFall == Limit) amountFall = 0;
  }
  /// The Rewarded on the same object, taken on the first frame.
  Rewarded* rewarded() const { return r.get(); }

 private:
  Ref<Rewarded> r;
};

}  // namespace rl

#pragma once
// TricksController: the tricks of a bike and the rider's choice among them,
// on the bike body, on every copy. The owner writes the chosen index to the
// replicated `Active` (-1: none); every copy shows the chosen trick's object
// (which then poses by itself as the nose rises) and hides the others.
//
// `Active` comes from another player: an index outside `tricks` counts as no
// trick on that copy, with a rate-limited warning, and never reaches the list.
//
// Lifecycle:
//   start()  hides every trick, subscribes to Active and applies its current
//            value (a late joiner shows the chosen trick)
#include <vector>

#include "engine/core/ref.h"
#include "engine/net/log_budget.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"

namespace rl {

class Trick;

class TricksController : public NetworkBehaviour {
 public:
  /// The bike's tricks, indexed from 0 (authored).
  std::vector<Ref<Trick>> tricks;
  /// Index of the chosen trick in `tricks`; -1 none. Written by the owner.
  NetworkVariable<int32_t> Active{this, -1};

  /// Change handler of Active: hides the trick shown until now and shows and
  /// primes trick `curr` (records its pose, leaves the rider in the normal pose).
  void OnChange(int32_t last, int32_t curr);
  /// The trick this copy shows; nullptr for none.
  Trick* shownTrick() const;

  void start() override;

 private:
  /// `index` names a trick of the list.
  bool valid(int32_t index) const;

  int32_t shown_ = -1;  // the index this copy shows: always -1 or valid
  void warnBadIndex(int32_t index);

  LogBudget badIndexLog_;
};

/// Ends the trick mode of `bike` (the crash does it): writes -1 to Active of
/// the TricksController among its descendants, when it has one.
void endTrickMode(GameObject& bike);

}  // namespace rl

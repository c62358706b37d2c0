#pragma once
// Category: one group of interchangeable pieces of a bike (exhaust, seat,
// fairing, ...), on its own object under the bike root, on every copy.
// Exactly one piece of `pieces` is shown at a time: the one `active` names.
//
// What the workshop uses:
//   categoriesOf(bike)     the bike's categories in the order its data lists them
//   select(i)              the owner shows piece i on every copy; returns it with
//                          its paint slots resolved, ready for the slot chooser
//   pivotPoint(), radius,  where the workshop camera orbits while this
//   height                 category is edited
//
// `active` comes from another player: an index outside `pieces` keeps the
// piece this copy shows now, with a rate-limited warning.
//
// Lifecycle: start() applies the current `active` once (a late joiner shows
// the chosen piece); the change handler is subscribed from construction.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/net/log_budget.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"

namespace rl {

class GameObject;
class ModPiece;

class Category : public NetworkBehaviour {
 public:
  /// Label in the workshop's category list.
  std::string categoryName;
  /// The alternatives, in list order; index 0 is the piece a new bike shows.
  std::vector<Ref<ModPiece>> pieces;
  /// Index into `pieces` of the piece shown; written by the owner.
  NetworkVariable<int32_t> active{this, 0};
  /// The point the workshop camera orbits while this category is edited.
  Ref<GameObject> pivoPosition;
  /// Middle orbit of the workshop camera while this category is edited (metres).
  float radius = 2.f;
  float height = 0.8f;

  Category();

  /// Change handler of `active`: hides every piece, then shows the one the
  /// variable names now (it reads the variable, not the argument).
  void OnChange(int32_t last, int32_t current);

  /// Owner copy: writes `index` to `active` and resolves that piece's slots.
  /// The piece now shown, or nullptr (nothing written) for an index outside
  /// `pieces` or a copy that does not own the bike.
  ModPiece* select(int32_t index);
  /// The piece this copy shows; nullptr when the category has none.
  ModPiece* shownPiece() const;
  /// World position of pivoPosition; the category's own object when absent.
  Vec3 pivotPoint() const;

  void start() override;

 private:
  bool valid(int32_t index) const;
  void warnBadIndex(int32_t index);

  int32_t shown_ = 0;  // this copy's own record: always a valid index once pieces exist
  LogBudget badIndexLog_;
};

/// Every Category under `bike` (hidden ones included), in hierarchy order.
std::vector<Category*> categoriesOf(const GameObject& bike);

}  // namespace rl

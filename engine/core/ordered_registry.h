#pragma once
// OrderedRegistry: the members of one lookup (objects of a name or tag,
// components of a type), kept in tree order (tree_order.h) as they come and go.
//
// Adding places a member by binary search (appending is the common case and
// costs one comparison); reparenting anywhere may reorder members, so the game
// counts reshapes and a registry that has missed one checks its order (and
// re-sorts only if needed) when it is next read. Reads therefore cost the
// members, never the rest of the tree.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/tree_order.h"

namespace rl {

template <class E>
class OrderedRegistry {
 public:
  /// `reshapes`: the game's count of tree reshapes so far.
  void add(E& member, uint64_t reshapes) {
    if (members_.empty()) sortedAt_ = reshapes;
    if (sortedAt_ == reshapes && !members_.empty() && before(&member, members_.back()))
      members_.insert(std::upper_bound(members_.begin(), members_.end(), &member, before), &member);
    else
      members_.push_back(&member);
  }
  void remove(E& member) { std::erase(members_, &member); }
  template <class Pred>
  void eraseIf(Pred&& pred) {
    std::erase_if(members_, pred);
  }
  bool empty() const { return members_.empty(); }

  /// Every member, in tree order.
  const std::vector<E*>& inOrder(uint64_t reshapes) {
    if (sortedAt_ != reshapes) {
      if (!std::is_sorted(members_.begin(), members_.end(), before))
        std::sort(members_.begin(), members_.end(), before);
      sortedAt_ = reshapes;
    }
    return members_;
  }

 private:
  static bool before(const E* a, const E* b) { return treeOrderBefore(*a, *b); }

  std::vector<E*> members_;
  uint64_t sortedAt_ = 0;  // the reshape count the order was last known right for
};

}  // namespace rl

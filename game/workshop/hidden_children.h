#pragma once
// HiddenChildren: hides a bike on this device by deactivating the direct
// children of its root (the root itself, with its body and collider, stays),
// and shows exactly those children again.
//
// Children that something else shows while the bike is hidden (a bag picked
// up, a name plate made on the copy's first frame) are caught by keepHidden()
// and hidden too, so they never draw over an invisible bike; show() brings
// them back with the rest. A child destroyed meanwhile is skipped.
#include <vector>

#include "engine/core/ref.h"

namespace rl {

class GameObject;
class Transform;

class HiddenChildren {
 public:
  /// Deactivates every active direct child of `root`, remembering it.
  void hide(Transform& root);
  /// While hidden: deactivates (and remembers) any child shown since.
  void keepHidden(Transform& root);
  /// Reactivates the remembered children that still exist; nothing when not hidden.
  void show();
  bool hidden() const { return hidden_; }

 private:
  std::vector<Ref<GameObject>> deactivated_;
  bool hidden_ = false;
};

}  // namespace rl

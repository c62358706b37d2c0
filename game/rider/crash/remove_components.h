#pragma once
// RemoveComponents: strips the pieces only the owner's copy of a player
// object needs (its cameras, controls, owner-only behaviours) from every
// other copy, on that copy's first frame.
#include <vector>

#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"

namespace rl {

class Component;
class GameObject;

class RemoveComponents : public NetworkBehaviour {
 public:
  /// Destroyed on every copy but the owner's.
  std::vector<Ref<Component>> components;
  /// Destroyed on every copy but the owner's.
  std::vector<Ref<GameObject>> objects;

  void start() override;
};

}  // namespace rl

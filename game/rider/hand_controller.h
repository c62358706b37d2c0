#pragma once
// HandController: holds a hand open over its animated pose (during tricks).
//
// On a hand bone. On its first frame it lists every node below the hand,
// depth first, parents before children, in child order: the finger joints.
// After every frame's animation, while `isHandOpen` is set (by the trick
// system), every listed joint gets no local rotation, which straightens the
// fingers; while it is clear the animated pose stands.
#include <vector>

#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"

namespace rl {

class Transform;

class HandController : public NetworkBehaviour {
 public:
  std::vector<Ref<Transform>> fingers;
  bool isHandOpen = false;

  void start() override;
  void lateUpdate() override;

 private:
  void collectFingers(Transform& node);
};

}  // namespace rl

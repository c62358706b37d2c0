/*
 * Gathers the hand's joints once at start and overwrites their animated rotations late in the
 * frame, after animation has written its pose.
 */
#include "game/rider/hand_controller.h"

#include "engine/core/game.h"

namespace rl {

void HandController::start() {
  // Starts at the children, so the hand's own node stays unlisted and keeps its animated rotation.
  for (int i = 0; i < transform().childCount(); ++i) collectFingers(*transform().child(i));
}

void HandController::collectFingers(Transform& node) {
  fingers.emplace_back(&node);
  for (int i = 0; i < node.childCount(); ++i) collectFingers(*node.child(i));
}

void HandController::lateUpdate() {
  if (!isHandOpen) return;
  for (const Ref<Transform>& finger : fingers)
    if (Transform* t = finger.get()) t->setLocalRotation(Quat::identity());
}

}  // namespace rl

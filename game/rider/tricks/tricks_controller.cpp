/*
 * Keeps the one visible trick object in step with the replicated index. After the initial hiding
 * in start(), each change of Active runs through OnChange, which hides what shown_ names, records
 * the new index and shows that trick. endTrickMode enters the same path from outside by writing
 * -1.
 */
#include "game/rider/tricks/tricks_controller.h"

#include "engine/core/game.h"
#include "game/rider/tricks/trick.h"

namespace rl {

void TricksController::start() {
  for (const Ref<Trick>& trick : tricks)
    if (Trick* t = trick.get()) t->gameObject().setActive(false);
  Active.onValueChanged.connect([this](int32_t last, int32_t curr) { OnChange(last, curr); });
  // Applies the value already held: with Active at 2, trick 2 shows without waiting for a change.
  OnChange(-1, Active.value());
}

bool TricksController::valid(int32_t index) const {
  // The cast is reached only for index >= 0. An empty slot is refused too, so OnChange can
  // dereference the entry.
  return index >= 0 && static_cast<size_t>(index) < tricks.size() && tricks[static_cast<size_t>(index)];
}

void TricksController::OnChange(int32_t, int32_t curr) {
  // The shown index is this copy's own record, so a bad value received
  // earlier can never name the trick to hide.
  if (curr != -1 && !valid(curr)) {
    warnBadIndex(curr);
    curr = -1;
  }
  // Must run before shown_ is overwritten, because shownTrick() reads it.
  if (Trick* shown = shownTrick()) shown->gameObject().setActive(false);
  shown_ = curr;
  if (curr == -1) return;
  Trick& trick = *tricks[static_cast<size_t>(curr)];
  trick.gameObject().setActive(true);
  trick.StartAnimation();
  trick.StopAnimation();
}

void TricksController::warnBadIndex(int32_t index) {
  // No value means this warning is held back; 0 prints it without the suffix, 3 adds " (3 more
  // held back)".
  const std::optional<uint64_t> heldBack = badIndexLog_.admit(game().time().realTime());
  if (!heldBack) return;
  game().log().warn("TricksController: \"{}\" has no trick {} (it has {}); no trick shown{}", gameObject().name(), index,
                    tricks.size(), *heldBack ? fmt::format(" ({} more held back)", *heldBack) : std::string());
}

Trick* TricksController::shownTrick() const {
  return shown_ == -1 ? nullptr : tricks[static_cast<size_t>(shown_)].get();
}

void endTrickMode(GameObject& bike) {
  if (auto* controller = bike.getComponentInChildren<TricksController>(true)) controller->Active.setValue(-1);
}

}  // namespace rl

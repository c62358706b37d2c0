/*
 * Shows one piece out of a list according to a replicated index. A change of active reaches
 * OnChange, which checks the index, records it in shown_ and switches the pieces' objects; select
 * is the owner's way in. shown_ takes only indices that pass valid, so a bad value leaves the last
 * good piece up.
 */
#include "game/workshop/category.h"

#include "engine/core/game.h"
#include "game/workshop/mod_piece.h"

namespace rl {

Category::Category() {
  active.onValueChanged.connect([this](int32_t last, int32_t current) { OnChange(last, current); });
}

void Category::start() { OnChange(0, active.value()); }

bool Category::valid(int32_t index) const {
  // An empty reference inside the list counts as invalid too, not just an index out of range.
  return index >= 0 && static_cast<size_t>(index) < pieces.size() && pieces[static_cast<size_t>(index)];
}

void Category::OnChange(int32_t, int32_t) {
  const int32_t wanted = active.value();
  if (valid(wanted))
    shown_ = wanted;
  else
    warnBadIndex(wanted);
  for (const Ref<ModPiece>& piece : pieces)
    if (ModPiece* p = piece.get()) p->gameObject().setActive(false);
  if (ModPiece* p = shownPiece()) p->gameObject().setActive(true);
}

ModPiece* Category::select(int32_t index) {
  if (!valid(index) || !isOwner()) return nullptr;
  active.setValue(index);
  ModPiece* piece = shownPiece();
  if (piece) piece->resolveSlots();
  return piece;
}

ModPiece* Category::shownPiece() const { return valid(shown_) ? pieces[static_cast<size_t>(shown_)].get() : nullptr; }

Vec3 Category::pivotPoint() const {
  const GameObject* pivot = pivoPosition.get();
  return pivot ? pivot->transform().position() : transform().position();
}

void Category::warnBadIndex(int32_t index) {
  const std::optional<uint64_t> heldBack = badIndexLog_.admit(game().time().realTime());
  // An empty result means this warning is held back; a count of 0 still logs, without the suffix.
  if (!heldBack) return;
  game().log().warn("Category: \"{}\" has no piece {} (it has {}); the piece shown stays{}", categoryName, index,
                    pieces.size(), *heldBack ? fmt::format(" ({} more held back)", *heldBack) : std::string());
}

std::vector<Category*> categoriesOf(const GameObject& bike) { return bike.getComponentsInChildren<Category>(true); }

}  // namespace rl

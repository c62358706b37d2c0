/*
 * Turns a press on a piece entry into a change on the bike and in the paint controls. SetPiece
 * commits the earlier choice, has the category select the piece at index, then fills the chooser,
 * moves the picker and records the new choice in the game's context for the next press.
 */
#include "game/workshop/piece_holder.h"

#include "engine/core/game.h"
#include "game/workshop/category.h"
#include "game/workshop/mod_piece.h"
#include "game/workshop/oficina_color_picker_controller.h"
#include "game/workshop/oficina_dropdown_controller.h"
#include "game/workshop/oficina_menu.h"

namespace rl {

ModPiece* PieceHolder::lastPiece(Game& game) {
  LastPiece* last = game.context().find<LastPiece>();
  return last ? last->piece.get() : nullptr;
}

void PieceHolder::SetPiece() {
  Category* category = thisCategory.get();
  if (!category) return;
  // Must come before the picker moves on; lastPiece still names the earlier choice, as it is
  // replaced only at the end.
  if (ModPiece* previous = lastPiece(game())) previous->ColorsUpdate();
  // Shown on every copy; its slots resolved now if it never started.
  ModPiece* chosen = category->select(index);
  if (!chosen) return;
  const std::vector<std::string> names = chosen->slotNames();
  OficinaDropdownController* chooser = OficinaDropdownController::Instance(game());
  if (chooser) chooser->SetOptions(names, chosen);
  if (!names.empty() && chooser)
    if (OficinaColorPickerController* picker = OficinaColorPickerController::Instance(game()))
      picker->UpdateController(chooser->GetValue() == ModPiece::kPrimaryName ? ModPiece::kPrimarySlot
                                                                             : ModPiece::kSecondarySlot,
                               chosen);
  if (OficinaMenu* menu = OficinaMenu::Instance(game())) menu->showColorSelector(!names.empty());
  game().context().get<LastPiece>().piece = *chosen;
}

}  // namespace rl

/*
 * Passes colours both ways between the colour picker and the piece being edited. UpdateController
 * loads a slot's current colour into the picker; ChangeColorFalse sends a picked colour to the
 * piece and slot held by the dropdown controller, and does nothing while that controller or its
 * piece is absent.
 */
#include "game/workshop/oficina_color_picker_controller.h"

#include "engine/core/game.h"
#include "engine/ui/color_picker.h"
#include "game/workshop/mod_piece.h"
#include "game/workshop/oficina_dropdown_controller.h"

namespace rl {

OficinaColorPickerController* OficinaColorPickerController::Instance(Game& game) {
  InstanceSlot* slot = game.context().find<InstanceSlot>();
  return slot ? slot->controller.get() : nullptr;
}

void OficinaColorPickerController::awake() {
  InstanceSlot& slot = game().context().get<InstanceSlot>();
  // A later instance takes the slot only if the reference is empty by then.
  if (!slot.controller) slot.controller = *this;
}

ColorPicker* OficinaColorPickerController::picker() const { return gameObject().getComponent<ColorPicker>(); }

void OficinaColorPickerController::UpdateController(int32_t index, ModPiece* piece) {
  ColorPicker* shown = picker();
  if (!shown || !piece) return;
  const int32_t slot = index == ModPiece::kSecondarySlot ? ModPiece::kSecondarySlot : ModPiece::kPrimarySlot;
  const ColorIndex c = piece->slotColor(slot);
  // Alpha is fixed at 1 because the ColorIndex from slotColor carries none.
  shown->setColor({c.r, c.g, c.b, 1});
}

void OficinaColorPickerController::ChangeColorFalse(Color colour) {
  OficinaDropdownController* chooser = OficinaDropdownController::Instance(game());
  if (!chooser) return;
  ModPiece* piece = chooser->piece.get();
  if (!piece) return;
  const bool primary = chooser->GetValue() == ModPiece::kPrimaryName;
  if (primary) piece->SetColorPrimary(colour);
  else piece->SetColorSecondary(colour);
  if (ColorPicker* shown = picker()) shown->setStartingColor(colour);
}

}  // namespace rl

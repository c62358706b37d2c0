/*
 * Links the slot chooser to the colour picker: SetOptions remembers a piece along with its option
 * names, and SelectMaterial later hands that piece over with the picked index. The instance
 * registers itself in the game's context on awake, so Instance gives nullptr before then.
 */
#include "game/workshop/oficina_dropdown_controller.h"

#include "engine/core/game.h"
#include "engine/ui/dropdown.h"
#include "game/workshop/mod_piece.h"
#include "game/workshop/oficina_color_picker_controller.h"

namespace rl {

OficinaDropdownController* OficinaDropdownController::Instance(Game& game) {
  InstanceSlot* slot = game.context().find<InstanceSlot>();
  return slot ? slot->controller.get() : nullptr;
}

void OficinaDropdownController::awake() {
  dropdown = gameObject().getComponent<Dropdown>();
  InstanceSlot& slot = game().context().get<InstanceSlot>();
  // A second controller takes the place only if the registered one reads as gone when it awakes.
  if (!slot.controller) slot.controller = *this;
}

void OficinaDropdownController::SetOptions(const std::vector<std::string>& names, ModPiece* chosen) {
  Dropdown* chooser = dropdown.get();
  if (chooser) chooser->clearOptions();
  piece = chosen ? Ref<ModPiece>(*chosen) : Ref<ModPiece>();
  if (chooser) chooser->addOptions(names);
}

std::string OficinaDropdownController::GetValue() const {
  const Dropdown* chooser = dropdown.get();
  return chooser ? chooser->caption() : std::string();
}

void OficinaDropdownController::SelectMaterial(int index) {
  // The option's position goes to the picker unchanged, so the order given to SetOptions matters.
  if (OficinaColorPickerController* picker = OficinaColorPickerController::Instance(game()))
    picker->UpdateController(index, piece.get());
}

}  // namespace rl

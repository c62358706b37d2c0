/*
 * Decides when the local rider may enter the workshop and carries out the enter and exit buttons.
 * Each frame update finds the local bike and shows or hides the enter button by enterButtonWanted.
 * EnterOficina writes the bike's isOnShop and toggles the extra scene objects, or asks OficinaMenu
 * to step back one list.
 */
#include "game/workshop/oficina_system.h"

#include "engine/core/game.h"
#include "game/rider/crash/moto_status.h"
#include "game/workshop/mod_piece.h"
#include "game/workshop/oficina_controller.h"
#include "game/workshop/oficina_dropdown_controller.h"
#include "game/workshop/oficina_menu.h"

namespace rl {

namespace {

void setShown(GameObject* object, bool shown) {
  // Acts only on a change, since update calls this every frame with a mostly unchanged answer.
  if (object && object->activeSelf() != shown) object->setActive(shown);
}

}  // namespace

OficinaSystem* OficinaSystem::Instance(Game& game) {
  InstanceSlot* slot = game.context().find<InstanceSlot>();
  return slot ? slot->system.get() : nullptr;
}

void OficinaSystem::awake() {
  InstanceSlot& slot = game().context().get<InstanceSlot>();
  if (!slot.system) slot.system = *this;
  setShown(oficinaCanvas.get(), false);
}

void OficinaSystem::update() {
  OficinaController* local = OficinaController::Owner(game());
  if (!local) return;
  // Looked up once and kept; the search repeats only while the reference is empty. A bike without
  // the component is treated as having its rider on.
  if (!mt) mt = local->gameObject().getComponent<MotoStatus>();
  setShown(enterOficinaBtn.get(), enterButtonWanted());
}

bool OficinaSystem::enterButtonWanted() const {
  OficinaController* local = OficinaController::Owner(game());
  const GameObject* place = oficinaPlace.get();
  if (!local || !place || local->isOnShop.value()) return false;
  if (const MotoStatus* status = mt.get(); status && status->dislodged.value()) return false;
  return distance(place->transform().position(), local->transform().position()) < kEnterDistance;
}

void OficinaSystem::EnterOficina(bool value) {
  OficinaController* local = OficinaController::Owner(game());
  if (!local) return;
  if (value) {
    local->isOnShop.setValue(true);
    setObjectsShown(false);
    return;
  }
  // Leaving from a piece list takes two calls: the first finds onPieces true and only steps back,
  // which sets it to false, so the second gets past this test and leaves.
  if (OficinaMenu* menu = OficinaMenu::Instance(game()); menu && menu->onPieces) {
    backToCategories(*menu);
    return;
  }
  local->isOnShop.setValue(false);
  setObjectsShown(true);
}

void OficinaSystem::backToCategories(OficinaMenu& menu) {
  // The chooser still holds the piece offered last, which is the one whose paint has to be
  // committed.
  if (OficinaDropdownController* chooser = OficinaDropdownController::Instance(game()))
    if (ModPiece* piece = chooser->piece.get()) piece->ColorsUpdate();
  menu.GetCategorias();
  OficinaController::ResetCamera(game());
}

void OficinaSystem::setObjectsShown(bool shown) {
  for (Ref<GameObject>& object : objsToDeactivate) setShown(object.get(), shown);
}

}  // namespace rl

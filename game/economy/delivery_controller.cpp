/*
 * Ties the bag model to the networked carrying flag and publishes the owner's controller in the
 * game's context, where Instance() finds it.
 */
#include "game/economy/delivery_controller.h"

#include "engine/core/game.h"

namespace rl {

DeliveryController::DeliveryController() {
  // Connected at construction, so a change that comes before start() already reaches the bag.
  isOnDelivery.onValueChanged.connect([this](bool last, bool current) { OnDeliveryValueChanged(last, current); });
}

DeliveryController* DeliveryController::Instance(Game& game) {
  InstanceSlot* slot = game.context().find<InstanceSlot>();
  return slot ? slot->controller.get() : nullptr;
}

void DeliveryController::OnDeliveryValueChanged(bool /*last*/, bool current) {
  if (GameObject* model = bag.get()) model->setActive(current);
}

void DeliveryController::start() {
  if (isOwner()) game().context().get<InstanceSlot>().controller = *this;
  // A copy that joins late shows the state it found.
  OnDeliveryValueChanged(false, isOnDelivery.value());
}

}  // namespace rl

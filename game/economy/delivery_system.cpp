/*
 * Runs the local player's loop of pick-up and drop-off and keeps the money balance. update() waits
 * for the local controller, sets up the first job once, then handles the button that suits the
 * carrying flag. RandomizeGetPackagePoint and RandomizeDeliverPackagePoint switch the state: each
 * hides a button, removes the old marker, places the next and writes the flag. AddMoney only pays,
 * so finishing a delivery takes a call to RandomizeGetPackagePoint as well.
 */
#include "game/economy/delivery_system.h"

#include "engine/core/game.h"
#include "engine/ui/text.h"
#include "game/economy/delivery_controller.h"
#include "game/economy/delivery_distance.h"
#include "game/economy/delivery_earnings_text.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/rider/crash/moto_status.h"

namespace rl {

namespace {

// A new marker's label reads this until it has measured itself, so its
// button cannot flash on in the frame the marker appears.
constexpr float kNotYetMeasured = 100;
constexpr int kMarkerLabelChild = 1;

void setShown(GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->setActive(shown);
}

}  // namespace

// The balance is loaded and shown without waiting for a local bike; the job itself begins in
// update().
void DeliverySystem::start() {
  moneyAmount = read(prefsOf(game()), kDeliveryMoney);
  showEarnings();
}

void DeliverySystem::update() {
  DeliveryController* local = DeliveryController::Instance(game());
  if (!local) return;
  if (!firstTime) setUpFirstJob();
  // Only the current state's button is handled here. The other one stays hidden because the step
  // that switched the state hid it.
  if (local->isOnDelivery.value()) showWhenNear(deliverPackageBtn.get(), deliver.get());
  else showWhenNear(getPackageBtn.get(), getPackage.get());
}

void DeliverySystem::setUpFirstJob() {
  setShown(getPackageBtn.get(), false);
  setShown(deliverPackageBtn.get(), false);
  // Has to come before the first marker: placeMarker highlights its point by searching mapPoints,
  // which would still be empty.
  showPointsOnMap();
  RandomizeGetPackagePoint();
  // Instance() is dereferenced unchecked, which relies on update() having just found a controller.
  mt = DeliveryController::Instance(game())->gameObject().getComponent<MotoStatus>();
  firstTime = true;
}

// A bike without a MotoStatus counts as ridden, and a missing label hides the button. The limit is
// strict: at exactly 4 m the button is hidden.
void DeliverySystem::showWhenNear(GameObject* button, const DeliveryDistance* label) const {
  const MotoStatus* status = mt.get();
  const bool onBike = !status || !status->dislodged.value();
  setShown(button, label && label->distance < kButtonDistance && onBike);
}

void DeliverySystem::RandomizeGetPackagePoint() {
  setShown(deliverPackageBtn.get(), false);
  removeMarker(deliver);
  getPackage = placeMarker(getPackagePrefab, getPoints);
  writeDeliveryState(false);
}

void DeliverySystem::RandomizeDeliverPackagePoint() {
  setShown(getPackageBtn.get(), false);
  removeMarker(getPackage);
  deliver = placeMarker(deliverPackagePrefab, deliverPoints);
  writeDeliveryState(true);
}

void DeliverySystem::AddMoney() {
  // The sum is kept and stored unrounded; cents are rounded only in the displayed text.
  moneyAmount += game().random().range(min, max);
  write(prefsOf(game()), kDeliveryMoney, moneyAmount);
  showEarnings();
}

DeliveryDistance* DeliverySystem::placeMarker(const std::string& prefab, const std::vector<Ref<GameObject>>& points) {
  if (points.empty()) return nullptr;
  // Relies on the integer range() leaving out its upper end: with 3 points the index may be 0, 1
  // or 2, and a 3 would read past the list.
  GameObject* point = points[static_cast<size_t>(game().random().range(0, static_cast<int>(points.size())))].get();
  if (!point) return nullptr;
  highlightOnMap(point);
  const Vec3 at = point->transform().position();
  GameObject& marker = game().templates().instantiate(prefab, at, Quat::identity());
  Transform& root = marker.transform();
  if (root.childCount() <= kMarkerLabelChild) return nullptr;
  Transform& labelNode = *root.child(kMarkerLabelChild);
  // Puts the label exactly on the point, dropping any offset from the template, so its distance is
  // measured to the point itself.
  labelNode.setPosition(at);
  DeliveryDistance* label = labelNode.gameObject().getComponent<DeliveryDistance>();
  if (label) label->distance = kNotYetMeasured;
  return label;
}

// The whole marker goes: the label's parent.
void DeliverySystem::removeMarker(Ref<DeliveryDistance>& label) {
  if (DeliveryDistance* l = label.get())
    if (Transform* root = l->transform().parent()) game().destroy(root->gameObject());
  label.reset();
}

void DeliverySystem::showPointsOnMap() {
  MinimapPoints& map = minimapPoints(game());
  auto add = [&](const std::vector<Ref<GameObject>>& points, Color color, const char* label) {
    for (const Ref<GameObject>& point : points) {
      if (!point) continue;
      const Vec3 at = point->transform().position();
      // World x and z become the map position, and the returned id is kept with its point so that
      // highlightOnMap can address it.
      mapPoints.emplace_back(point, map.add({.position = {at.x, at.z}, .color = color, .label = label,
                                             .owner = &gameObject()}));
    }
  };
  add(getPoints, getPointColor, "Coleta");
  add(deliverPoints, deliverPointColor, "Entrega");
}

void DeliverySystem::highlightOnMap(const GameObject* target) {
  MinimapPoints& map = minimapPoints(game());
  // Visits every point, not just the target, so the same pass clears the previous highlight.
  for (const auto& [point, id] : mapPoints) map.setHighlighted(id, point.get() == target);
}

void DeliverySystem::writeDeliveryState(bool carrying) {
  if (DeliveryController* local = DeliveryController::Instance(game())) local->isOnDelivery.setValue(carrying);
}

void DeliverySystem::showEarnings() {
  if (Text* text = moneyText.get()) text->text = deliveryEarningsText(moneyAmount);
}

}  // namespace rl

/*
 * Hooks the rider into the game through three shared registries: templates, bike fittings and
 * telemetry fields. Registration builds nothing; the stored functions do their work when called
 * with a game or a bike. Seating a rider turns the bike's data into a RiderSeating and hands it to
 * buildRider, and the telemetry writer later finds the components built there by searching the
 * bike's children.
 */
#include "game/content/rider/rider_content.h"

#include "engine/anim/multi_aim_constraint.h"
#include "engine/anim/multi_parent_constraint.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/core/game.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/content/rider/rider_template.h"
#include "game/ride/telemetry_fields.h"
#include "game/rider/moto_anim_controller.h"
#include "game/rider/moto_procedural_ik_handler.h"

namespace rl {

namespace {

void seatRider(Game& game, GameObject& bike, const nlohmann::json& bikeData) {
  // A bike whose data has no "rider" block still gets a rider, seated by the defaults of
  // RiderSeating.
  buildRider(game, &bike, riderSeatingFrom(bikeData.value("rider", nlohmann::json::object())));
}

// Gives 0 both for an empty reference and for an object without a T, so a telemetry column stays
// numeric when a constraint is absent.
template <class T>
float weightOn(const Ref<GameObject>& holder) {
  const T* c = holder ? holder->getComponent<T>() : nullptr;
  return c ? c->weight() : 0.f;
}

nlohmann::json xyz(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

void writeRiderTelemetry(GameObject& bike, nlohmann::json& line) {
  const auto* posing = bike.getComponentInChildren<MotoProceduralIKHandler>(true);
  const auto* anim = bike.getComponentInChildren<MotoAnimController>(true);
  // Without both components nothing is written, so a bike with no rider adds none of these
  // columns.
  if (!posing || !anim) return;
  line["leanFowardAngle"] = posing->leanFowardAngle.value();
  line["leanSidewaysAngle"] = posing->leanSidewaysAngle.value();
  line["riderIsOnWheelie"] = posing->isOnWheelie.value();
  line["turnAngleX"] = posing->turnAngleX;
  line["chestIKWeight"] = weightOn<TwoBoneIKConstraint>(anim->chestIK);
  line["hipIKWeight"] = weightOn<MultiParentConstraint>(anim->hipIK);
  line["headIKWeight"] = weightOn<MultiAimConstraint>(anim->headIK);
  line["leftFootWeight"] = weightOn<TwoBoneIKConstraint>(anim->leftFootIK);
  line["leftFootIdleWeight"] = weightOn<TwoBoneIKConstraint>(anim->leftFootIdleIK);
  line["riderLocalZ"] = posing->transform().localPosition().z;
  if (const Transform* target = posing->chestIKTarget.get()) line["chestTargetLocal"] = xyz(target->localPosition());
}

}  // namespace

void registerRiderContent(Game& game) {
  game.templates().add(kRiderTemplateId, [](Game& g) -> GameObject& { return buildRider(g, nullptr, RiderSeating{}); });
  game.context().get<BikeFittings>().fittings.push_back(seatRider);
  game.context().get<TelemetryFields>().fields.push_back(writeRiderTelemetry);
}

}  // namespace rl

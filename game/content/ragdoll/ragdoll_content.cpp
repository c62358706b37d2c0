/*
 * Adds the crash to the game by registering the ragdoll template and putting one function each in
 * the shared lists of bike fittings and telemetry fields. The fitting gives a bike a MotoStatus
 * tuned from its "crash" block, and the telemetry writer later reads that same status back. The
 * status names the ragdoll by template id, so no ragdoll is built while a bike is fitted. Register
 * before bikes are built, and ahead of the delivery content, whose fitting looks for the
 * MotoStatus added here.
 */
#include "game/content/ragdoll/ragdoll_content.h"

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_layers.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/content/ragdoll/ragdoll_template.h"
#include "game/ride/telemetry_fields.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/crash/remove_components.h"

namespace rl {

namespace {

Vec3 vec3(const nlohmann::json& v, Vec3 fallback) {
  if (!v.is_array() || v.size() != 3) return fallback;
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

/// Boxes that hold the fallen bike, off until the rider is down.
GameObject& buildFallenColliders(Game& game, GameObject& bike, const nlohmann::json& boxes) {
  // All the boxes share one child object, so switching that object on or off switches the whole
  // set.
  GameObject& holder = game.create("inactiveColliders", &bike.transform());
  for (const nlohmann::json& box : boxes) {
    auto& collider = holder.addComponent<BoxCollider>();
    // A box without a center sits at the bike's origin, and one without a size is a unit cube.
    collider.setCenter(vec3(box.value("center", nlohmann::json()), {}));
    collider.setSize(vec3(box.value("size", nlohmann::json()), Vec3::one()));
    // Like the bike's own box: the bike's ground probes look past them.
    collider.setLayer(kIgnoreRaycastLayer);
  }
  holder.setActive(false);
  return holder;
}

void fitCrashStatus(Game& game, GameObject& bike, const nlohmann::json& bikeData) {
  const nlohmann::json crash = bikeData.value("crash", nlohmann::json::object());
  auto& status = bike.addComponent<MotoStatus>();
  // Passing the field as its own default keeps the component's built-in value when the key is
  // absent.
  status.impactThreshold = crash.value("impactThreshold", status.impactThreshold);
  status.angularThreshold = crash.value("angularThreshold", status.angularThreshold);
  // A bike settles on its wheels when it appears; no crash is read from that.
  status.safeTime = crash.value("safeTime", 2.f);
  status.AngleLimit = crash.value("AngleLimit", status.AngleLimit);
  status.bagPrefab = crash.value("bagPrefab", status.bagPrefab);
  status.ragdollPrefab = kRagdollTemplateId;
  // Without boxes no holder is made and inactiveColliders stays unset.
  if (auto boxes = crash.find("fallenColliders"); boxes != crash.end() && boxes->is_array() && !boxes->empty())
    status.inactiveColliders = buildFallenColliders(game, bike, *boxes);
  bike.addComponent<RemoveComponents>();
}

void writeCrashTelemetry(GameObject& bike, nlohmann::json& line) {
  // The search takes in children and inactive objects. A bike without a status adds no keys to the
  // line.
  const MotoStatus* status = bike.getComponentInChildren<MotoStatus>(true);
  if (!status) return;
  line["dislodged"] = status->dislodged.value();
  line["safeTime"] = status->safeTime;
  line["wheelieAngle"] = status->wheelieAngle;
}

}  // namespace

void registerRagdollContent(Game& game) {
  game.templates().add(kRagdollTemplateId, [](Game& g) -> GameObject& { return buildRagdoll(g); });
  game.context().get<BikeFittings>().fittings.push_back(fitCrashStatus);
  game.context().get<TelemetryFields>().fields.push_back(writeCrashTelemetry);
}

}  // namespace rl

/*
 * Adds lights, exhaust and siren to the bikes through two registries: fittings that run when a
 * bike is built, and telemetry writers that later read the state of the components those fittings
 * made. Each writer looks its component up on the bike and adds no columns when it is absent.
 */
#include "game/content/bikes/effects_content.h"

#include "engine/core/game.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/content/bikes/effects_fittings.h"
#include "game/effects/esquentar_escape.h"
#include "game/effects/lamp.h"
#include "game/effects/pisca_alerta_setas_system.h"
#include "game/effects/setas_config.h"
#include "game/effects/siren_system.h"
#include "game/ride/telemetry_fields.h"

namespace rl {

namespace {

using nlohmann::json;

// A lamp counts as lit when its material has emission switched on; a null material counts as
// unlit.
bool lit(const Material* lamp) { return lamp && lamp->isKeywordEnabled(Material::kEmissionKeyword); }
bool lit(const MaterialPtr& lamp) { return lit(lamp.get()); }

void writeLightTelemetry(GameObject& bike, json& line) {
  auto* lights = bike.getComponent<PiscaAlertaSetasSystem>();
  if (!lights) return;
  // The first four columns are the switch states, while the lamp columns below come from the
  // materials, so a blinking signal can be on while its lamp is momentarily dark.
  line["piscaAlerta"] = lights->piscaAlerta.value();
  line["setaEsquerda"] = lights->left.value();
  line["setaDireita"] = lights->right.value();
  line["luzDeFreio"] = lights->luzDeFreio.value();
  // One lit lamp on a side is enough, however many pairs the bike has.
  bool left = false, right = false;
  for (const Ref<SetasConfig>& pair : lights->setasConfig)
    if (const SetasConfig* p = pair.get()) {
      left |= lit(p->setaEsquerda);
      right |= lit(p->setaDireita);
    }
  line["leftLampLit"] = left;
  line["rightLampLit"] = right;
  line["brakeLampLit"] = lit(lampMaterial(lights->TraseiraMesh.get(), lights->luzDeFreioIndex));
}

void writeSirenTelemetry(GameObject& bike, json& line) {
  auto* siren = bike.getComponent<SirenSystem>();
  if (!siren) return;
  line["sirenActive"] = siren->sirenActive.value();
  line["siren1Lit"] = lit(lampMaterial(siren->sirenMesh.get(), siren->siren1Index));
  line["siren2Lit"] = lit(lampMaterial(siren->sirenMesh.get(), siren->siren2Index));
}

void writeExhaustTelemetry(GameObject& bike, json& line) {
  // The component sits on the pipe, a child object, so the search has to include children.
  if (const auto* heat = bike.getComponentInChildren<EsquentarEscape>()) line["nivelCalorAtual"] = heat->nivelCalorAtual;
}

}  // namespace

// Call this before the first bike is built: fittings run during building, so a bike made earlier
// would lack these parts.
void registerEffectsContent(Game& game) {
  auto& fittings = game.context().get<BikeFittings>().fittings;
  fittings.push_back(fitLights);
  fittings.push_back(fitExhaust);
  fittings.push_back(fitSiren);
  auto& telemetry = game.context().get<TelemetryFields>().fields;
  telemetry.push_back(writeLightTelemetry);
  telemetry.push_back(writeSirenTelemetry);
  telemetry.push_back(writeExhaustTelemetry);
}

}  // namespace rl

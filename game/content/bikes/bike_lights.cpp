// The turn signals, hazard and brake lamps of every bike.
#include "engine/core/game.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/bikes/bike_json.h"
#include "game/content/bikes/effects_fittings.h"
#include "game/content/bikes/lamp_meshes.h"
#include "game/effects/pisca_alerta_setas_system.h"
#include "game/effects/setas_config.h"
#include "game/effects/signal_icons.h"

namespace rl {

namespace {

using nlohmann::json;

constexpr Color kHousing{0.12f, 0.12f, 0.13f};
// The unlit colours are kept dim so a lamp still shows its hue when off.
constexpr Color kAmberUnlit{0.62f, 0.4f, 0.1f};
constexpr Color kRedUnlit{0.42f, 0.05f, 0.05f};
constexpr Vec3 kSignalLamp{0.07f, 0.055f, 0.06f};

// "body" means the bike root itself, so it is answered without a search. An unknown name also
// falls back to the root, so a misspelt parent still gives a lamp, placed in the body's frame.
Transform& nodeNamed(GameObject& bike, const std::string& name) {
  if (name == "body") return bike.transform();
  Transform* node = bike.transform().find(name);
  return node ? *node : bike.transform();
}

/// A pair of lamps on a thin bar: slot 1 the right lamp, slot 2 the left.
SetasConfig& buildSignalPair(Game& game, GameObject& bike, const json& block, int number) {
  // Half the distance between the lamps: 0.15 puts their centres at x = 0.15 and -0.15, joined by
  // a bar 0.3 long.
  const float spread = valueOr(block, "spread", 0.15f);
  const Vec3 lamp = block.contains("lampSize") ? vec3From(block["lampSize"]) : kSignalLamp;
  GameObject& pair = buildLampAssembly(
      game, "setas " + std::to_string(number), nodeNamed(bike, valueOr(block, "parent", std::string("body"))),
      vec3From(block.at("position")), {spread * 2, 0.02f, 0.02f}, kHousing,
      {{{spread, 0, 0}, lamp, kAmberUnlit}, {{-spread, 0, 0}, lamp, kAmberUnlit}});
  // These follow the order of the lamp list above, where the first entry, on +x, gets slot 1.
  // Reordering that list would swap left and right.
  auto& config = pair.addComponent<SetasConfig>();
  config.setaDireitaIndex = 1;
  config.setaEsquerdaIndex = 2;
  return config;
}

/// The tail: a housing with the brake lamp in slot 1 on its back face.
MeshRenderer& buildTail(Game& game, GameObject& bike, const json& block) {
  // With the default housing the lamp is 0.128 by 0.049 and centred at z = -0.05, so half of its
  // 0.02 depth stands out behind the housing.
  const Vec3 housing = block.contains("size") ? vec3From(block["size"]) : Vec3{0.16f, 0.07f, 0.1f};
  GameObject& tail = buildLampAssembly(game, "traseira", bike.transform(), vec3From(block.at("position")), housing,
                                       kHousing, {{{0, 0, -housing.z * 0.5f}, {housing.x * 0.8f, housing.y * 0.7f, 0.02f}, kRedUnlit}});
  return *tail.getComponent<MeshRenderer>();
}

}  // namespace

void fitLights(Game& game, GameObject& bike, const json& bikeData) {
  // Without a "lights" block this is an empty object: no lamps are built, yet the system is still
  // added, with no pairs and no tail.
  const json lights = bikeData.value("lights", json::object());
  std::vector<Ref<SetasConfig>> pairs;
  int number = 1;
  for (const json& block : lights.value("signals", json::array())) pairs.emplace_back(&buildSignalPair(game, bike, block, number++));
  // The contains check must come first, since indexing a const json object with an absent key is
  // undefined.
  MeshRenderer* tail = lights.contains("tail") ? &buildTail(game, bike, lights["tail"]) : nullptr;

  auto& system = bike.addComponent<PiscaAlertaSetasSystem>();
  system.setasConfig = std::move(pairs);
  system.TraseiraMesh = tail;
  // Slot 1 is the lamp that buildTail adds after the housing; -1 goes with the null tail mesh.
  system.luzDeFreioIndex = tail ? 1 : -1;
  const SignalIcons& icons = game.context().get<SignalIcons>();
  system.SetaEsquerda = icons.left;
  system.SetaDireita = icons.right;
  system.PiscaAlerta = icons.hazard;
}

}  // namespace rl

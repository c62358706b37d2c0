// The exhaust pipe of every bike, which glows while its rider heats it.
#include <memory>

#include "engine/core/game.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/content/bikes/bike_json.h"
#include "game/content/bikes/effects_fittings.h"
#include "game/effects/esquentar_escape.h"
#include "game/rider/crash/remove_components.h"

namespace rl {

namespace {

using nlohmann::json;

constexpr Color kColdPipe{0.5f, 0.5f, 0.53f};
constexpr Color kHotPipe{1.0f, 0.32f, 0.06f};

Color colorOr(const json& block, const char* key, Color fallback) {
  return block.contains(key) ? colorFrom(block[key]) : fallback;
}

}  // namespace

void fitExhaust(Game& game, GameObject& bike, const json& bikeData) {
  const json block = bikeData.value("exhaust", json::object());
  if (!block.contains("position")) return;
  GameObject& pipe = game.create("escapamento", &bike.transform());
  pipe.transform().setLocalPosition(vec3From(block["position"]));
  // A cylinder stands along y: the authored tilt lays it along the bike.
  pipe.transform().setLocalRotation(Quat::fromEuler(block.contains("rotation") ? vec3From(block["rotation"]) : Vec3{80, 0, 0}));
  const Color cold = colorOr(block, "cold", kColdPipe);
  pipe.addComponent<MeshRenderer>(cylinderMesh(valueOr(block, "radius", 0.045f), valueOr(block, "length", 0.5f), 14),
                                  std::make_shared<Material>("escapamento", cold));

  auto& heat = pipe.addComponent<EsquentarEscape>();
  heat.escapamento = pipe;
  heat.materialNormal = std::make_shared<Material>("escapamento frio", cold);
  heat.materialAquecido = std::make_shared<Material>("escapamento quente", colorOr(block, "hot", kHotPipe));
  heat.teclaAquecer = kExhaustHeatKey;
  // The key heats the rider's own bike: other players' copies stay cold here.
  if (auto* ownerOnly = bike.getComponent<RemoveComponents>()) ownerOnly->components.emplace_back(&heat);
}

}  // namespace rl

/*
 * Connects the numbered bike data files to the template registry and to the network session, using
 * the same ids for both.
 */
#include "game/content/bikes/bike_templates.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "game/content/bikes/bike_builder.h"
#include "game/content/content_path.h"

namespace rl {

namespace {

// Ids run from bike0 to bike3; raising this needs a matching data file for each new id.
constexpr int kBikeCount = 4;

}  // namespace

nlohmann::json readBikeData(Game& game, const std::string& id) {
  const std::filesystem::path file = contentPath("bikes/" + id + ".json");
  std::ifstream in(file);
  // With exceptions off, a missing file and broken JSON both come back as a discarded value.
  nlohmann::json data = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (data.is_discarded()) game.log().error("bike data " + file.string() + " cannot be read");
  return data;
}

int bikeTemplateCount() { return kBikeCount; }

std::string bikeTemplateId(int i) { return "bike" + std::to_string(i); }

void registerBikeTemplates(Game& game) {
  game.templates().add(kNamePlateTemplateId, [](Game& g) -> GameObject& { return buildNamePlate(g); });
  for (int i = 0; i < kBikeCount; ++i) {
    const std::string id = bikeTemplateId(i);
    nlohmann::json data = readBikeData(game, id);
    // The parsed data is held by the lambda, so building a bike does not read the disk again and
    // later file edits have no effect on this template.
    game.templates().add(id, [id, data = std::move(data)](Game& g) -> GameObject& { return buildBike(g, id, data); });
  }
}

void registerBikeNetworkTemplates(NetworkManager& net) {
  for (int i = 0; i < kBikeCount; ++i) net.registerTemplate(bikeTemplateId(i));
}

}  // namespace rl

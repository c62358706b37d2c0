#include "game/ads/catalogue_house_ads.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "game/menus/recommended_games.h"

namespace rl {

CatalogueHouseAds::CatalogueHouseAds(const std::vector<RecommendedGame>& games) {
  for (const RecommendedGame& game : games) ads_.push_back({game.title, game.link, RecommendedGames::placeholder()});
}

std::shared_ptr<CatalogueHouseAds> CatalogueHouseAds::fromFile(const std::filesystem::path& file, Log& log) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::vector<RecommendedGame> games = parseCatalogue(text.str(), error);
  if (!error.empty()) log.error("No house ads: {} ({})", error, file.string());
  return std::make_shared<CatalogueHouseAds>(games);
}

}  // namespace rl

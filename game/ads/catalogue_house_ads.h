#pragma once
// The house ads: the recommended-games catalogue bundled with the game, each
// game an ad: its title, its link and a poster in a colour of its own.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/ads/house_ad.h"
#include "game/menus/game_catalogue.h"

namespace rl {

class Log;

class CatalogueHouseAds : public ads::HouseAdSource {
 public:
  explicit CatalogueHouseAds(const std::vector<RecommendedGame>& games);
  /// The catalogue in `file`; without a readable catalogue there are no house
  /// ads (logged once), so no request is filled.
  static std::shared_ptr<CatalogueHouseAds> fromFile(const std::filesystem::path& file, Log& log);

  std::vector<ads::HouseAd> houseAds() override { return ads_; }

 private:
  std::vector<ads::HouseAd> ads_;
};

}  // namespace rl

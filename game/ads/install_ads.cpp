/*
 * Gathers the surface, house ads and stored settings into one setup, which is moved into the kit
 * last and must not be read after that; a catalogue error is logged and installation carries on.
 */
#include "game/ads/install_ads.h"

#include <memory>

#include "engine/ads/ads_kit.h"
#include "engine/ads/widget_ad_surface.h"
#include "game/ads/catalogue_house_ads.h"
#include "game/content/content_path.h"
#include "game/menus/game_prefs.h"

namespace rl {

void installGameAds(Game& game) {
  ads::AdsKit::Setup setup;
  setup.surface = std::make_unique<ads::WidgetAdSurface>(game);
  setup.houseAds = CatalogueHouseAds::fromFile(contentPath("catalogue/recommended_games.json"), game.log());
  setup.settings = ads::adsSettingsFromPrefs(prefsOf(game));
  ads::installAdsKit(game, std::move(setup));
}

}  // namespace rl

/*
 * Reads each bike's data file afresh and reduces it to what the selection screen shows. Every
 * template id yields one entry, even when its file is unreadable, so list positions keep matching
 * bike numbers.
 */
#include "game/content/bikes/bike_listing.h"

#include "game/content/bikes/bike_templates.h"

namespace rl {

std::vector<BikeListing> bikeListings(Game& game) {
  std::vector<BikeListing> listings;
  for (int i = 0; i < bikeTemplateCount(); ++i) {
    const nlohmann::json data = readBikeData(game, bikeTemplateId(i));
    BikeListing listing;
    // Fallback name, counted from 1: bike0 becomes "Moto 1".
    listing.displayName = "Moto " + std::to_string(i + 1);
    if (data.is_object()) {
      if (auto name = data.find("displayName"); name != data.end() && name->is_string())
        listing.displayName = name->get<std::string>();
      if (auto unlock = data.find("unlock"); unlock != data.end() && unlock->is_object()) {
        // The presence of an "unlock" object is what locks the bike, even without a link.
        listing.needToUnlock = true;
        listing.unlockLink = unlock->value("link", std::string());
      }
    }
    listings.push_back(std::move(listing));
  }
  return listings;
}

}  // namespace rl

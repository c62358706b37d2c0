#pragma once
// House ads: the games this game recommends, shown as ads. The kit knows
// nothing of where they come from; the game hands it a HouseAdSource.
#include <string>
#include <vector>

#include "engine/ui/sprite.h"

namespace rl::ads {

struct HouseAd {
  std::string title;
  /// Opened when the ad is clicked; only http and https addresses are ever opened.
  std::string link;
  /// May be null: the ad then shows its title alone.
  SpritePtr picture;
};

class HouseAdSource {
 public:
  virtual ~HouseAdSource() = default;
  /// The ads to fill requests with, in the order they take turns; called on
  /// the main thread at each fill, so a source may change between fills.
  virtual std::vector<HouseAd> houseAds() = 0;
};

}  // namespace rl::ads

#pragma once
// A surface drawn with the engine's widgets.
//
// A banner is a strip on a canvas of its own that lies under the game's
// canvases: whatever the game puts on the screen (its controls above all)
// draws over the strip and takes the pointer first, so a banner can never
// hide or block a control. Clicking the strip follows its link.
//
// A full-screen ad lies over everything and blocks every pointer to what is
// under it: the ad's picture and title, a button that follows its link and a
// close button ("X"); keys move between those two only, and back (Esc, the
// pad's B) closes it too. It survives scene loads until the player closes it.
#include <map>

#include "engine/ads/ad_surface.h"
#include "engine/core/ref.h"

namespace rl {
class Game;
class GameObject;
}

namespace rl::ads {

class WidgetAdSurface : public AdSurface {
 public:
  /// Canvas orders: banners under the game's canvases (they use 0 and up), full-screen ads over all.
  static constexpr int kBannerSortingOrder = -10;
  static constexpr int kFullScreenSortingOrder = 1000;
  static constexpr const char* kCloseButtonName = "Fechar anuncio";
  static constexpr const char* kLinkButtonName = "Abrir anuncio";
  static constexpr const char* kBannerName = "Anuncio banner";

  explicit WidgetAdSurface(Game& game) : game_(game) {}
  /// Takes down what it still shows, so no widget outlives the surface its buttons call.
  ~WidgetAdSurface() override;

  void showBanner(SurfaceId id, const HouseAd& ad, AdPosition position, AdSize size,
                  std::function<void()> clicked) override;
  void removeBanner(SurfaceId id) override;
  void showFullScreen(const HouseAd& ad, std::function<void()> clicked, std::function<void()> closed) override;

 private:
  void takeDownFullScreen();

  Game& game_;
  std::map<SurfaceId, Ref<GameObject>> banners_;
  Ref<GameObject> fullScreen_;
};

}  // namespace rl::ads

#include "game/content/scenes/play_minimap.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/content/city/city_map.h"
#include "engine/ui/button.h"
#include "game/menus/minimap.h"
#include "game/menus/toggle_object.h"

namespace rl {
namespace {

constexpr float kMapSize = 190;  // canvas units a side
constexpr int kMapPixels = 256;
constexpr float kMarkerSize = 12;
constexpr Color kMarkerColor{1.0f, 0.2f, 0.15f, 1.0f};

}  // namespace

void buildPlayMinimap(Game& game, Canvas& canvas, const CityLayout& layout) {
  const float extent = cityMapExtent(layout);
  auto& map = createWidget<Image>(game, "Minimapa", canvas.transform(), {0.5f, 1}, {250, -16}, {kMapSize, kMapSize});
  map.sprite = renderCityMap(layout, kMapPixels, extent);
  map.color = {1, 1, 1, 0.9f};
  auto& marker = createWidget<Image>(game, "Marcador", map.transform(), {0.5f, 0.5f}, {0, 0}, {kMarkerSize, kMarkerSize});
  marker.color = kMarkerColor;
  marker.raycastTarget = false;
  map.raycastTarget = false;
  // The map is centred on the world origin: the marker sits at the bike's
  // place scaled by map units per metre.
  Minimap& minimap = map.gameObject().addComponent<Minimap>();
  minimap.ReferencePoints = {{-kMapSize, -kMapSize, 0}, {extent, extent, 0}};
  minimap.player = Ref<RectTransform>(marker.gameObject().getComponent<RectTransform>());

  auto& toggle = createWidget<Button>(game, "Mapa", canvas.transform(), {0.5f, 1}, {250 - kMapSize / 2 - 40, -16},
                                      {70, 40});
  addLabel(toggle, "Mapa", 18);
  ToggleObject& shown = toggle.gameObject().addComponent<ToggleObject>();
  shown.Object2Toggle = Ref<GameObject>(&map.gameObject());
  shown.StartActive = true;
  toggle.onClick.addListener([&shown] { shown.Toggle(); });
}

}  // namespace rl

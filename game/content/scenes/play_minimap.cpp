#include "game/content/scenes/play_minimap.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/content/city/city_map.h"
#include "game/menus/minimap.h"
#include "game/menus/minimap_points_view.h"
#include "game/menus/toggle_object.h"

namespace rl {
namespace {

constexpr float kMapSize = 190;           // canvas units a side of the window
constexpr float kMetresAcross = 340;      // what the window shows round the bike
constexpr float kScale = kMapSize / kMetresAcross;  // canvas units per metre
constexpr float kMetresPerPixel = 1.25f;
constexpr float kMarkerSize = 12;
constexpr Color kMarkerColor{1.0f, 0.2f, 0.15f, 1.0f};

}  // namespace

void buildPlayMinimap(Game& game, Canvas& canvas, const CityLayout& layout) {
  auto& window = createWidget<Image>(game, "Minimapa", canvas.transform(), {0.5f, 1}, {250, -16}, {kMapSize, kMapSize});
  window.color = layout.grassColor;
  window.clipChildren = true;
  window.raycastTarget = false;

  // The whole city's picture slides under the window so that the bike's place
  // is always the window's middle: picture position = offset - bike x ratio,
  // with ratio = +scale and offset = the picture centre's world place x scale.
  const MapArea area = cityMapArea(layout);
  auto& picture = createWidget<Image>(game, "Mapa da cidade", window.transform(), {0.5f, 0.5f},
                                      area.center() * kScale, area.size() * kScale);
  picture.sprite = renderCityMap(layout, area, kMetresPerPixel);
  picture.color = {1, 1, 1, 0.92f};
  picture.raycastTarget = false;
  Minimap& minimap = window.gameObject().addComponent<Minimap>();
  minimap.ReferencePoints = {{kScale, kScale, 0}, {1, 1, 0}};
  minimap.offset = area.center() * kScale;
  minimap.player = Ref<RectTransform>(&picture.rectTransform());

  GameObject& layer = game.create("Pontos do mapa", &window.transform());
  RectTransform& layerRect = layer.addComponent<RectTransform>();
  layerRect.place({0.5f, 0.5f}, {}, {kMapSize, kMapSize});
  MinimapPointsView& points = window.gameObject().addComponent<MinimapPointsView>();
  points.minimap = &minimap;
  points.layer = &layerRect;

  auto& marker = createWidget<Image>(game, "Marcador", window.transform(), {0.5f, 0.5f}, {0, 0}, {kMarkerSize, kMarkerSize});
  marker.color = kMarkerColor;
  marker.rounding = 2;
  marker.raycastTarget = false;

  auto& toggle = createWidget<Button>(game, "Mapa", canvas.transform(), {0.5f, 1}, {250 - kMapSize / 2 - 40, -16},
                                      {70, 40});
  addLabel(toggle, "Mapa", 18);
  ToggleObject& shown = toggle.gameObject().addComponent<ToggleObject>();
  shown.Object2Toggle = Ref<GameObject>(&window.gameObject());
  shown.StartActive = true;
  toggle.onClick.addListener([&shown] { shown.Toggle(); });
}

}  // namespace rl

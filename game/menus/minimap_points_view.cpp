/*
 * Mirrors the point registry into widgets once per frame. update drops the dots whose point is
 * gone, then dotFor finds or builds the widgets of each remaining point and place positions,
 * colours and shows them. Without a map, a window or a local bike the dots are only hidden, and
 * place brings them back later.
 */
#include "game/menus/minimap_points_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/bike/moto_controller.h"
#include "game/menus/minimap.h"

namespace rl {
namespace {

constexpr float kRingWidth = 3;
constexpr Vec2 kLabelSize{110, 22};
constexpr float kLabelFont = 15;

void setShown(Component* c, bool shown) {
  // Calls setActive only on a real change, as this runs for every widget each frame.
  if (c && c->gameObject().activeSelf() != shown) c->gameObject().setActive(shown);
}

/// `p` pulled back along its own direction until it lies inside ±half.
Vec2 pinInside(Vec2 p, Vec2 half) {
  // Both axes take the smaller factor, which keeps the direction: (200, 50) with half (100, 100)
  // gives factors 0.5 and 1, so the result is (100, 25).
  const float sx = std::abs(p.x) > half.x ? half.x / std::abs(p.x) : 1.f;
  const float sy = std::abs(p.y) > half.y ? half.y / std::abs(p.y) : 1.f;
  return p * std::min(sx, sy);
}

bool inside(Vec2 p, Vec2 half) { return std::abs(p.x) <= half.x && std::abs(p.y) <= half.y; }

}  // namespace

// An entry is null once its widget is gone, so callers check each one.
std::array<UiElement*, 3> MinimapPointsView::Dot::elements() const { return {ring.get(), image.get(), label.get()}; }

void MinimapPointsView::update() {
  Minimap* map = minimap.get();
  RectTransform* window = layer.get();
  if (!map || !window || !MotoController::Owner(game())) return hideAll();
  const auto& points = minimapPoints(game()).points();
  std::erase_if(dots_, [&](auto& entry) {
    if (points.contains(entry.first)) return false;
    destroyDot(entry.second);
    return true;
  });
  const Vec2 halfWindow = window->sizeDelta * 0.5f;
  for (const auto& [id, point] : points) place(dotFor(id), point, halfWindow);
}

Transform& MinimapPointsView::drawLayer(Ref<RectTransform>& held, const char* name) {
  // The layer is rebuilt if the held one no longer exists; otherwise this is a plain lookup.
  if (RectTransform* made = held.get()) return made->transform();
  GameObject& object = game().create(name, &layer->transform());
  RectTransform& area = object.addComponent<RectTransform>();
  area.stretch();
  held = Ref<RectTransform>(&area);
  return object.transform();
}

MinimapPointsView::Dot& MinimapPointsView::dotFor(MinimapPoints::Id id) {
  auto it = dots_.find(id);
  if (it != dots_.end()) return it->second;
  // Made in draw order, so the label layer comes after both layers of marks.
  Transform& parent = drawLayer(ordinaryLayer_, "Pontos");
  drawLayer(highlightLayer_, "Pontos em destaque");
  Transform& labels = drawLayer(labelLayer_, "Nomes dos pontos");
  Dot dot;
  // The ring is made before the image so that the coloured disc is drawn over it and only the rim
  // stays visible.
  auto& ring = createWidget<Image>(game(), "Anel do ponto", parent, {0.5f, 0.5f}, {}, {kHighlightSize, kHighlightSize});
  ring.color = Color::white();
  ring.rounding = kHighlightSize / 2;
  auto& image = createWidget<Image>(game(), "Ponto do mapa", parent, {0.5f, 0.5f}, {}, {kDotSize, kDotSize});
  image.rounding = kDotSize / 2;
  auto& label = createWidget<Text>(game(), "Nome do ponto", labels, {0.5f, 0.5f}, {}, kLabelSize);
  label.fontSize = kLabelFont;
  label.outlineWidth = 1.5f;
  // The marks must not catch pointer input meant for what lies beneath them.
  for (UiElement* e : {static_cast<UiElement*>(&ring), static_cast<UiElement*>(&image), static_cast<UiElement*>(&label)})
    e->raycastTarget = false;
  dot.image = &image;
  dot.ring = &ring;
  dot.label = &label;
  return dots_.emplace(id, dot).first->second;
}

void MinimapPointsView::place(Dot& dot, const MapPoint& point, Vec2 halfWindow) {
  Image* image = dot.image.get();
  Image* ring = dot.ring.get();
  Text* label = dot.label.get();
  if (!image || !ring || !label) return;
  RectTransform* marks = (point.highlighted ? highlightLayer_ : ordinaryLayer_).get();
  // Reparenting happens only when the highlight state has changed layers. The ring moves first,
  // which keeps it behind the image.
  if (marks && image->transform().parent() != &marks->transform()) {
    ring->transform().setParent(&marks->transform(), false);
    image->transform().setParent(&marks->transform(), false);
  }
  // A highlighted disc is 15 - 3 = 12 wide inside the 15-wide ring, leaving a rim of 1.5 on each
  // side.
  const float size = point.highlighted ? kHighlightSize - kRingWidth : kDotSize;
  const Vec2 margin{kHighlightSize / 2, kHighlightSize / 2};
  const Vec2 at = minimap->SetObject(point.position.x, point.position.y);
  // Visibility is tested on the unpinned position; after pinning, every point would count as
  // inside.
  const bool shown = point.highlighted || inside(at, halfWindow);
  // The margin keeps a whole mark in the window: with a half size of 100, centres stop at 92.5 and
  // the ring's edge lands on 100. Ordinary dots near the border are pulled in the same way.
  const Vec2 where = pinInside(at, halfWindow - margin);
  image->color = point.color;
  image->rounding = size / 2;
  image->rectTransform().sizeDelta = {size, size};
  image->rectTransform().anchoredPosition = where;
  ring->rectTransform().anchoredPosition = where;
  label->text = point.label;
  // The label sits on the side of the dot towards the middle, so it stays on the map.
  const float side = where.y > 0 ? -1.f : 1.f;
  // The centre is held half a label away from the sides: with a half width of 100, x stays within
  // -45 to 45. std::clamp needs its low bound not above the high one, so the window must be at
  // least as wide as the label.
  label->rectTransform().anchoredPosition = {std::clamp(where.x, -halfWindow.x + kLabelSize.x / 2, halfWindow.x - kLabelSize.x / 2),
                                             where.y + side * (kHighlightSize / 2 + kLabelSize.y / 2)};
  setShown(image, shown);
  setShown(ring, shown && point.highlighted);
  setShown(label, shown && point.highlighted && !point.label.empty());
}

void MinimapPointsView::destroyDot(const Dot& dot) {
  for (UiElement* e : dot.elements())
    if (e) game().destroy(e->gameObject());
}

void MinimapPointsView::hideAll() {
  for (auto& [id, dot] : dots_)
    for (UiElement* e : dot.elements()) setShown(e, false);
}

}  // namespace rl

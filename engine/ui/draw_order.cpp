/*
 * Lists the visible widgets by choosing the enabled root canvases that can be placed, sorting
 * them, and walking each one's object tree. An object's elements are appended before those of its
 * children, so children draw on top. Scale and clip rectangle are handed down the walk.
 */
#include "engine/ui/draw_order.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_element.h"

namespace rl {
namespace {

bool isRootCanvas(const Canvas& canvas) {
  const Transform* parent = canvas.transform().parent();
  // A canvas below another is reached through the outer one's tree; counting it as a root too
  // would list its widgets twice.
  return !parent || !parent->gameObject().getComponentInParent<Canvas>(/*includeInactive=*/true);
}

void collect(GameObject& object, float scale, std::optional<Rect> clip, std::vector<DrawEntry>& out) {
  if (!object.activeInHierarchy() || object.destroyRequested()) return;
  std::optional<Rect> childClip = clip;
  for (const auto& component : object.components()) {
    auto* element = dynamic_cast<UiElement*>(component.get());
    if (!element || !element->enabled() || element->destroyRequested()) continue;
    Rect r = element->screenRect();
    // The entry carries only the ancestors' clip; an element that clips its children is not itself
    // cut by its own rectangle.
    out.push_back({element, r, scale, clip});
    if (element->clipsChildren()) childClip = childClip ? childClip->intersect(r) : r;
  }
  // Nothing below an empty clip can show, so the whole subtree is skipped.
  if (childClip && (childClip->width() <= 0 || childClip->height() <= 0)) return;
  for (int i = 0; i < object.transform().childCount(); ++i)
    collect(object.transform().child(i)->gameObject(), scale, childClip, out);
}

}  // namespace

std::vector<DrawEntry> collectDrawOrder(Game& game) {
  std::vector<Canvas*> roots;
  game.forEachFound<Canvas>([&](Canvas& c) {
    if (c.enabled() && isRootCanvas(c) && c.placed()) roots.push_back(&c);
  });
  auto key = [](const Canvas* c) {
    bool world = c->renderMode == Canvas::RenderMode::WorldSpace;
    // World canvases first, far (few pixels per metre) before near.
    return std::make_pair(world ? 0 : 1, world ? c->worldDepthKey() : static_cast<float>(c->sortingOrder));
  };
  // Stable, so canvases with equal keys keep the order in which they were found.
  std::stable_sort(roots.begin(), roots.end(),
                   [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
  std::vector<DrawEntry> out;
  for (Canvas* c : roots) collect(c->gameObject(), c->scaleFactor(), std::nullopt, out);
  return out;
}

}  // namespace rl

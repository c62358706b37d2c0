/*
 * Keeps one record per pointer from down to up and turns raw positions into press, move, drag,
 * release, click and scroll calls on widgets. Down picks the press and drag targets from the
 * current draw order, and they stay fixed until the pointer lifts. Later events find the record by
 * pointer id, ignore unknown ids, and check the target with live() first, since it may have been
 * hidden or destroyed in between.
 */
#include "engine/ui/pointer_router.h"

#include "engine/core/game.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_focus.h"

namespace rl {
namespace {

/// Can react to a pointer now (a hidden or destroyed target gets nothing more).
UiElement* live(const Ref<UiElement>& ref) {
  UiElement* e = ref.get();
  return e && e->isActiveAndEnabled() && e->interactable && !e->destroyRequested() ? e : nullptr;
}

/// The first enabled element on the object or its ancestors for which `wants` holds.
template <class Wants>
UiElement* nearestUp(UiElement* from, Wants wants) {
  // The search starts at the element itself. It does not test interactable, so a control switched
  // off that way still takes the press from its ancestors, and live() then withholds the events.
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    for (const auto& component : t->gameObject().components())
      if (auto* e = dynamic_cast<UiElement*>(component.get()))
        if (e->isActiveAndEnabled() && wants(*e)) return e;
  return nullptr;
}

}  // namespace

void PointerRouter::down(int pointerId, Vec2 position) {
  // A repeated down first finishes the old press, so its widget gets a release before the record
  // is replaced.
  if (isDown(pointerId)) up(pointerId);
  std::vector<DrawEntry> order = collectDrawOrder(game_);
  // The record is made even when the press only closes a popup; its targets stay empty, so later
  // moves and the release reach no widget.
  Pointer& p = pointers_[pointerId];
  p.pressPosition = p.position = position;
  // A press outside an open popup only closes it.
  if (closePopupsUnless(position, order)) {
    endFocusUnless(nullptr);
    return;
  }
  UiElement* target = pressTargetAt(position, order);
  endFocusUnless(target);
  p.press = target;
  // Looked up apart from the press target, so a press can belong to a child while an ancestor that
  // takes drags follows the movement.
  p.drag = nearestUp(topmostAt(position, order), [](UiElement& e) { return e.takesDrag(); });
  if (UiElement* e = live(p.press)) {
    PointerEvent event{pointerId, position, position, {}};
    e->pressed(event);
    e->onPointerDown.invoke(event);
  }
}

void PointerRouter::move(int pointerId, Vec2 position) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  // Built before the stored position is overwritten, because delta needs the old one.
  PointerEvent event{pointerId, position, p.pressPosition, position - p.position};
  p.position = position;
  if (UiElement* e = live(p.press)) e->moved(event);
  // Measured straight from the press point, so exactly 10 pixels is not yet a drag. Once begun, a
  // drag lasts until release, even if the pointer comes back.
  if (!p.dragging && (position - p.pressPosition).length() > kDragThreshold && p.drag) {
    p.dragging = true;
    // A drag taken by something other than the pressed element cancels its click.
    if (p.drag.get() != p.press.get()) p.clickable = false;
  }
  if (p.dragging)
    if (UiElement* e = live(p.drag)) e->dragged(event);
}

void PointerRouter::up(int pointerId, Vec2 position) {
  if (!isDown(pointerId)) return;
  // A last jump is delivered as a move first, so it can still start a drag and cancel the click.
  if (position != pointers_[pointerId].position) move(pointerId, position);
  // Copied and erased before the release handlers run, so they find this pointer already up.
  Pointer p = pointers_[pointerId];
  pointers_.erase(pointerId);
  PointerEvent event{pointerId, position, p.pressPosition, {}};
  UiElement* e = live(p.press);
  if (!e) return;
  e->released(event);
  e->onPointerUp.invoke(event);
  // The handlers above may have hidden or destroyed the widget, so it is checked again and the
  // draw order is collected afresh. Releasing over another press target gives no click.
  if (p.clickable && live(p.press) && pressTargetAt(position) == e) e->clicked(event);
}

void PointerRouter::up(int pointerId) {
  if (isDown(pointerId)) up(pointerId, pointers_[pointerId].position);
}

void PointerRouter::scroll(Vec2 position, float steps) {
  UiElement* target = nearestUp(topmostAt(position), [](UiElement& e) { return e.takesScroll(); });
  if (target && target->interactable) target->scrolled(steps);
}

void PointerRouter::cancelAll() {
  std::map<int, Pointer> all;
  // Emptied before any handler runs, so handlers see no pointer down and cannot disturb this loop.
  all.swap(pointers_);
  for (auto& [id, p] : all) {
    if (UiElement* e = live(p.press)) {
      PointerEvent event{id, p.position, p.pressPosition, {}};
      e->released(event);
      e->onPointerUp.invoke(event);
    }
  }
}

Vec2 PointerRouter::position(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? Vec2{} : it->second.position;
}

UiElement* PointerRouter::pressTarget(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.press.get();
}

UiElement* PointerRouter::topmostAt(Vec2 position) const {
  return topmostAt(position, collectDrawOrder(game_));
}

UiElement* PointerRouter::pressTargetAt(Vec2 position) const {
  return pressTargetAt(position, collectDrawOrder(game_));
}

UiElement* PointerRouter::topmostAt(Vec2 position, const std::vector<DrawEntry>& order) const {
  // Walks backwards because what is drawn last lies on top.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!it->element->raycastTarget || (it->clip && !it->clip->contains(position))) continue;
    if (it->element->hitTest(position)) return it->element;
  }
  return nullptr;
}

UiElement* PointerRouter::pressTargetAt(Vec2 position, const std::vector<DrawEntry>& order) const {
  // Open popups win over everything else, even over widgets drawn later than their owner.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (it->element->popupOpen() && it->element->popupHitTest(position)) return it->element;
  return nearestUp(topmostAt(position, order), [](UiElement& e) { return e.takesPress(); });
}

bool PointerRouter::closePopupsUnless(Vec2 position, const std::vector<DrawEntry>& order) {
  bool closed = false;
  for (const DrawEntry& entry : order) {
    UiElement* e = entry.element;
    // A popup containing the point stays open, but if any other one closes, the caller drops the
    // whole press.
    if (e->popupOpen() && !e->popupHitTest(position)) {
      e->closePopup();
      closed = true;
    }
  }
  return closed;
}

void PointerRouter::endFocusUnless(const UiElement* target) {
  InputField* field = game_.context().get<UiFocus>().field.get();
  // A press on the focused field itself keeps its edit; a null target ends any edit.
  if (field && field != target) field->deactivate();
}

}  // namespace rl

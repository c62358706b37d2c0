#include "engine/ui/ui_navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/navigation_scope.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_painter.h"
#include "engine/window/gamepad.h"

namespace rl {
namespace {

/// The pointer id the confirm key clicks with (no mouse or finger uses it).
constexpr int kNavigationPointerId = -2;
constexpr float kStickThreshold = 0.5f;
/// Widgets whose centres lie within this many pixels of each other vertically share a row.
constexpr float kRowBand = 24;
constexpr int kSliderSteps = 20;
/// A pixel sideways counts as this many straight ahead: a widget in line
/// wins over a nearer one off to the side.
constexpr float kSidewaysWeight = 4;
constexpr float kOffCentreWeight = 0.1f;
constexpr Color kRingColor{1.0f, 0.78f, 0.2f, 1.0f};
constexpr float kRingWidth = 3;
constexpr float kRingGap = 3;

Vec2 centerOf(const Rect& r) { return (r.min + r.max) * 0.5f; }

bool under(const UiElement& e, const NavigationScope& scope) {
  for (const Transform* t = &e.transform(); t; t = t->parent())
    if (t == &scope.transform()) return true;
  return false;
}

NavigationScope* scopeOf(const UiElement& e) {
  for (Transform* t = &e.transform(); t; t = t->parent())
    if (auto* s = t->gameObject().getComponent<NavigationScope>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

ScrollList* scrollListAbove(const UiElement& e) {
  for (Transform* t = e.transform().parent(); t; t = t->parent())
    if (auto* list = t->gameObject().getComponent<ScrollList>()) return list;
  return nullptr;
}

Canvas* rootCanvasOf(const UiElement& e) {
  Canvas* root = nullptr;
  for (Transform* t = &e.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<Canvas>()) root = c;
  return root;
}

/// Reading order: rows from the top, then left to right.
bool readsBefore(const UiElement* a, const UiElement* b) {
  const Vec2 ca = centerOf(a->screenRect()), cb = centerOf(b->screenRect());
  const float rowA = std::floor(ca.y / kRowBand), rowB = std::floor(cb.y / kRowBand);
  return rowA != rowB ? rowA < rowB : ca.x < cb.x;
}

Vec2 directionOf(int dx, int dy) { return {static_cast<float>(dx), static_cast<float>(dy)}; }

}  // namespace

UiElement* UiNavigation::focused() const {
  UiElement* e = focused_.get();
  return e && e->visible() && !e->destroyRequested() ? e : nullptr;
}

void UiNavigation::update(bool typing) {
  if (game_.context().get<UiKeyCapture>().active) return;
  game_.context().get<UiBackTaken>().thisFrame = false;
  const Keys keys = readKeys(/*full=*/true, typing);
  if (keys.move == Move::None && !keys.confirm && !keys.back) {
    if (recheck_) refocusIfOutside(currentLayer());
    recheck_ = false;
    return;
  }
  recheck_ = keys.confirm || keys.back;
  const Layer layer = currentLayer();
  if (UiElement* f = focused()) lastCentre_ = centerOf(f->screenRect());
  const Keys allowed = layer.full ? keys : readKeys(/*full=*/false, typing);
  if (allowed.back) game_.context().get<UiBackTaken>().thisFrame = goBack(layer.scope);
  if (allowed.move == Move::None && !allowed.confirm) return;
  if (typing) {
    if (InputField* field = game_.context().get<UiFocus>().field.get()) field->deactivate();
  }
  UiElement* current = focused();
  const bool inLayer = current && std::find(layer.widgets.begin(), layer.widgets.end(), current) != layer.widgets.end();
  if (!ringShown_ || !inLayer) {
    // This key only shows where the focus is (or now goes).
    if (ringShown_) refocusIfOutside(layer);
    else if (!inLayer) focused_ = layer.widgets.empty() ? nullptr : *std::min_element(layer.widgets.begin(), layer.widgets.end(), readsBefore);
    ringShown_ = focused_.get() != nullptr;
    if (UiElement* f = focused_.get())
      if (ScrollList* list = scrollListAbove(*f)) list->scrollIntoView(f->screenRect());
    return;
  }
  if (allowed.confirm) return confirmFocused();
  if (!stepFocused(allowed.move)) moveFocus(allowed.move, layer.widgets);
}

UiNavigation::Keys UiNavigation::readKeys(bool full, bool typing) {
  const Input& in = game_.input();
  Keys keys;
  // A Shift pressed or let go within the frame, round a quick Tab, still counts.
  const bool shift = in.key(Key::LeftShift) || in.keyDown(Key::LeftShift) || in.keyUp(Key::LeftShift);
  if (in.keyPresses(Key::Tab) > 0) keys.move = shift ? Move::Previous : Move::Next;
  keys.back = in.keyDown(Key::Escape);
  if (typing) return keys;  // letters, spaces and Return belong to the field
  keys.confirm = in.keyDown(Key::Return);
  if (!full) return keys;
  const struct {
    Key key;
    Move move;
  } arrows[] = {{Key::Up, Move::Up}, {Key::Down, Move::Down}, {Key::Left, Move::Left}, {Key::Right, Move::Right}};
  for (const auto& a : arrows)
    if (keys.move == Move::None && in.keyPresses(a.key) > 0) keys.move = a.move;
  keys.confirm = keys.confirm || in.keyDown(Key::Space);
  if (const Gamepad* pad = game_.context().find<Gamepad>(); pad && pad->connected()) {
    keys.confirm = keys.confirm || pad->buttonDown(GamepadButton::South);
    keys.back = keys.back || pad->buttonDown(GamepadButton::East);
    if (keys.move == Move::None) keys.move = padDirection();
  }
  return keys;
}

// A new direction moves at once; one held keeps moving after kRepeatDelay,
// every kRepeatInterval (real time, so a paused game's menus still repeat).
UiNavigation::Move UiNavigation::padDirection() {
  const Gamepad& pad = *game_.context().find<Gamepad>();
  const float x = pad.axis(GamepadAxis::LeftX), y = pad.axis(GamepadAxis::LeftY);
  Move now = Move::None;
  if (pad.button(GamepadButton::DpadUp) || y >= kStickThreshold) now = Move::Up;
  else if (pad.button(GamepadButton::DpadDown) || y <= -kStickThreshold) now = Move::Down;
  else if (pad.button(GamepadButton::DpadLeft) || x <= -kStickThreshold) now = Move::Left;
  else if (pad.button(GamepadButton::DpadRight) || x >= kStickThreshold) now = Move::Right;
  const float t = static_cast<float>(game_.time().realTime());
  if (now != padHeld_) {
    padHeld_ = now;
    padRepeatAt_ = t + kRepeatDelay;
    return now;
  }
  if (now == Move::None || t < padRepeatAt_) return Move::None;
  padRepeatAt_ = t + kRepeatInterval;
  return now;
}

UiNavigation::Layer UiNavigation::currentLayer() const {
  const std::vector<DrawEntry> order = collectDrawOrder(game_);
  Layer layer;
  bool anyTabOnly = false;
  for (auto it = order.rbegin(); it != order.rend() && !layer.scope; ++it) layer.scope = scopeOf(*it->element);
  for (const DrawEntry& entry : order) {
    UiElement& e = *entry.element;
    if (Canvas* c = rootCanvasOf(e); c && c->keyNavigation == Canvas::KeyNavigation::TabOnly) anyTabOnly = true;
    if (!e.navigable() || !e.interactable) continue;
    if (layer.scope && !under(e, *layer.scope)) continue;
    const Vec2 c = centerOf(entry.rect);
    const bool scrolledAway = entry.clip && !entry.clip->contains(c) && scrollListAbove(e);
    if (scrolledAway || router_.pressTargetAt(c) == &e) layer.widgets.push_back(&e);
  }
  layer.full = layer.scope || !anyTabOnly;
  return layer;
}

// The focused widget left the layer, the ring still shown: into a panel that
// opened, the focus goes to its first widget (remembering where it was); back
// from a panel that closed, to the widget that opened it; when the widget
// itself went (a hidden button), to the nearest one left.
void UiNavigation::refocusIfOutside(const Layer& layer) {
  UiElement* current = focused();
  auto inLayer = [&](const UiElement* e) {
    return e && std::find(layer.widgets.begin(), layer.widgets.end(), e) != layer.widgets.end();
  };
  if (!ringShown_ || inLayer(current)) return;
  if (!focused_.get()) {
    // The widget itself is gone (a new scene): the ring waits for the next key.
    ringShown_ = false;
    openers_.clear();
    return;
  }
  const bool intoPanel = layer.scope && current && !under(*current, *layer.scope);
  UiElement* next = nullptr;
  if (intoPanel) {
    openers_.push_back(current);
  } else {
    // Panels close in the reverse order they opened; an opener gone meanwhile is skipped.
    while (!next && !openers_.empty()) {
      if (inLayer(openers_.back().get())) next = openers_.back().get();
      openers_.pop_back();
    }
    if (!next && !layer.widgets.empty())
      next = *std::min_element(layer.widgets.begin(), layer.widgets.end(), [&](UiElement* a, UiElement* b) {
        return (centerOf(a->screenRect()) - lastCentre_).length() < (centerOf(b->screenRect()) - lastCentre_).length();
      });
  }
  if (!next && !layer.widgets.empty()) next = *std::min_element(layer.widgets.begin(), layer.widgets.end(), readsBefore);
  focused_ = next;
  ringShown_ = next != nullptr;
}

// The nearest widget whose centre lies in the direction (or the next one in
// reading order for Tab), preferring those in line with the focused one.
void UiNavigation::moveFocus(Move move, const std::vector<UiElement*>& widgets) {
  UiElement* from = focused();
  if (!from || widgets.empty()) return;
  UiElement* best = nullptr;
  if (move == Move::Next || move == Move::Previous) {
    std::vector<UiElement*> ordered = widgets;
    std::stable_sort(ordered.begin(), ordered.end(), readsBefore);
    auto at = std::find(ordered.begin(), ordered.end(), from);
    const int n = static_cast<int>(ordered.size());
    const int i = static_cast<int>(at - ordered.begin());
    best = ordered[static_cast<size_t>(((move == Move::Next ? i + 1 : i - 1) % n + n) % n)];
  } else {
    const Vec2 d = move == Move::Up ? directionOf(0, -1) : move == Move::Down ? directionOf(0, 1)
                 : move == Move::Left ? directionOf(-1, 0) : directionOf(1, 0);
    const Rect origin = from->screenRect();
    float bestScore = 0;
    for (UiElement* e : widgets) {
      if (e == from) continue;
      const Rect r = e->screenRect();
      const Vec2 v = centerOf(r) - centerOf(origin);
      const float along = v.x * d.x + v.y * d.y;
      // How far apart the two lie sideways: 0 when they overlap across the move.
      const float across = d.x != 0 ? std::max({0.f, r.min.y - origin.max.y, origin.min.y - r.max.y})
                                    : std::max({0.f, r.min.x - origin.max.x, origin.min.x - r.max.x});
      if (along <= 1 || across > along) continue;  // not in that direction
      // Of two equally near, the one whose middle lines up better.
      const float offCentre = std::abs(v.x * d.y - v.y * d.x);
      const float score = along + kSidewaysWeight * across + kOffCentreWeight * offCentre;
      if (!best || score < bestScore) best = e, bestScore = score;
    }
  }
  if (!best) return;
  focused_ = best;
  lastCentre_ = centerOf(best->screenRect());
  if (ScrollList* list = scrollListAbove(*best)) list->scrollIntoView(best->screenRect());
}

// Left / right on a slider and up / down in an open dropdown change the value
// instead of moving away.
bool UiNavigation::stepFocused(Move move) {
  UiElement* e = focused();
  if (auto* dropdown = dynamic_cast<Dropdown*>(e); dropdown && dropdown->expanded()) {
    if (move == Move::Up || move == Move::Down) dropdown->setValue(dropdown->value() + (move == Move::Down ? 1 : -1));
    return true;
  }
  auto* slider = dynamic_cast<Slider*>(e);
  if (!slider || (move != Move::Left && move != Move::Right)) return false;
  float step = (slider->maxValue() - slider->minValue()) / kSliderSteps;
  if (slider->wholeNumbers) step = std::max(1.f, std::round(step));
  slider->setValue(slider->value() + (move == Move::Right ? step : -step));
  return true;
}

void UiNavigation::confirmFocused() {
  UiElement* e = focused();
  if (!e || dynamic_cast<Slider*>(e)) return;
  if (auto* dropdown = dynamic_cast<Dropdown*>(e); dropdown && dropdown->expanded()) return dropdown->hide();
  // A click at the centre, as a finger would give it: every handler of the
  // widget (sounds, pointer listeners) sees the same press and release.
  const Vec2 c = centerOf(e->screenRect());
  router_.down(kNavigationPointerId, c);
  router_.up(kNavigationPointerId, c);
}

bool UiNavigation::goBack(NavigationScope* scope) {
  std::vector<DrawEntry> order = collectDrawOrder(game_);
  for (const DrawEntry& entry : order)
    if (auto* dropdown = dynamic_cast<Dropdown*>(entry.element); dropdown && dropdown->expanded()) {
      dropdown->hide();
      return true;
    }
  if (InputField* field = game_.context().get<UiFocus>().field.get()) {
    field->deactivate();
    return true;
  }
  if (scope && !scope->onBack.empty()) {
    scope->onBack.invoke();
    return true;
  }
  return false;
}

void UiNavigation::paintRing(UiPainter& painter) const {
  const UiElement* e = ringShown() ? focused() : nullptr;
  if (!e) return;
  const Rect r = e->screenRect();
  const Vec2 gap{kRingGap, kRingGap};
  painter.strokeRect({r.min - gap, r.max + gap}, kRingColor, kRingWidth, 6);
}

}  // namespace rl

#pragma once
// Routes pointers (mouse and any number of touches) to widgets, each pointer
// on its own, so several fingers can hold several widgets at once. See
// UiElement for the routing rules. Positions are screen pixels, y down.
#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/pointer_event.h"

namespace rl {

class Game;
class UiElement;

class PointerRouter {
 public:
  /// Movement (pixels) after which a pointer drags instead of clicking.
  static constexpr float kDragThreshold = 10;

  explicit PointerRouter(Game& game) : game_(game) {}

  void down(int pointerId, Vec2 position);
  void move(int pointerId, Vec2 position);
  void up(int pointerId, Vec2 position);
  /// Releases the pointer where it last was; ignored when it is not down.
  void up(int pointerId);
  /// Mouse wheel steps at a position (positive: away from the user).
  void scroll(Vec2 position, float steps);
  /// Releases every pointer without clicks (e.g. when the window loses focus).
  void cancelAll();

  bool isDown(int pointerId) const { return pointers_.count(pointerId) > 0; }
  /// Where a down pointer is now.
  Vec2 position(int pointerId) const;
  /// The element a pointer pressed (nullptr when none, or gone).
  UiElement* pressTarget(int pointerId) const;

  /// The topmost hit-testable element at a point, or nullptr.
  UiElement* topmostAt(Vec2 position) const;
  /// The element a press at this point would reach, or nullptr.
  UiElement* pressTargetAt(Vec2 position) const;

 private:
  struct Pointer {
    Ref<UiElement> press;
    Ref<UiElement> drag;
    Vec2 pressPosition;
    Vec2 position;
    bool dragging = false;
    bool clickable = true;
  };
  UiElement* topmostAt(Vec2 position, const std::vector<DrawEntry>& order) const;
  UiElement* pressTargetAt(Vec2 position, const std::vector<DrawEntry>& order) const;
  bool closePopupsUnless(Vec2 position, const std::vector<DrawEntry>& order);
  void endFocusUnless(const UiElement* target);

  Game& game_;
  std::map<int, Pointer> pointers_;
};

}  // namespace rl

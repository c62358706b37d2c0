#pragma once
// An on-screen button that counts as held while a finger is on it or while
// its keyboard key is down. Several fingers can hold several hold buttons at
// once (throttle and steering together); each finger's press and release
// raises onPointerDown / onPointerUp.
//
// The key and the pointer combine by these rules:
//   - a press holds the button and makes it ignore the key;
//   - a release lets the button go at once, even while the key is still down;
//   - on every frame in which no pointer holds it, the button follows the key.
// So a key held during a touch does nothing until the touch ends, and after the
// touch ends the button reads released until the next frame's update.
// A button that is hidden or disabled while held is released (with onPointerUp).
#include <optional>

#include "engine/core/input.h"
#include "engine/ui/ui_element.h"

namespace rl {

class HoldButton : public UiElement {
 public:
  /// Keyboard key that also holds the button.
  std::optional<Key> key;

  bool isHeld() const { return held_; }
  /// A pointer holds it (the key is then ignored).
  bool heldByPointer() const { return pointerHolds_; }

  bool takesPress() const override { return true; }
  /// Held by its own key, never by the menus' confirm key.
  bool navigable() const override { return false; }
  void update() override;
  void onDisable() override;
  void paint(UiPainter& painter, const Rect& r, float scale) const override;

 protected:
  void pressed(const PointerEvent& e) override;
  void released(const PointerEvent& e) override;

 private:
  bool held_ = false;
  bool pointerHolds_ = false;
};

}  // namespace rl

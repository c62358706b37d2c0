#pragma once
// Drives the widgets of a game the way fingers, a mouse and a keyboard would:
// the window's backend feeds it, and tests press, hold, drag and type through
// it (ui.input().press(button), ui.input().click(toggle), ...). Every call is
// delivered at once, between frames, as a window's events would be.
#include <string_view>
#include <vector>

#include "engine/core/game.h"
#include "engine/math/vector.h"

namespace rl {

class Dropdown;
class InputField;
class PointerRouter;
class UiElement;

class UiInput {
 public:
  UiInput(Game& game, PointerRouter& router) : game_(game), router_(router) {}

  // ---- raw pointers (screen pixels, y down) -------------------------------------------------
  void pointerDown(int pointerId, Vec2 screen);
  void pointerMove(int pointerId, Vec2 screen);
  void pointerUp(int pointerId, Vec2 screen);
  /// Releases the pointer where it is.
  void pointerUp(int pointerId);
  void scroll(Vec2 screen, float steps);

  // ---- aimed at a widget ----------------------------------------------------------------------
  /// Puts a finger down at the widget's centre (plus `offset` pixels).
  void press(const UiElement& element, int pointerId = 0, Vec2 offset = {});
  /// Lifts a finger where it is.
  void release(int pointerId = 0) { pointerUp(pointerId); }
  /// Presses and releases at the widget's centre with a finger not otherwise in use.
  void click(const UiElement& element);
  /// Moves a down pointer by `delta` pixels in `steps` equal moves.
  void dragBy(int pointerId, Vec2 delta, int steps = 5);
  /// Opens the dropdown with a click and clicks its option `index`.
  void choose(Dropdown& dropdown, int index);

  // ---- keyboard text ----------------------------------------------------------------------------
  /// Types into the focused input field (nothing when none is focused).
  void type(std::string_view utf8);
  /// Clicks the field to focus it, then types.
  void typeInto(InputField& field, std::string_view utf8);
  void backspace();
  /// Return in the focused field.
  void submit();

  // ---- lookups ----------------------------------------------------------------------------------
  /// The first T on an active object of that name ('/' separates a path from a root).
  template <class T>
  T* find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
      GameObject* o = game_.find(name);
      return o ? o->getComponent<T>() : nullptr;
    }
    for (T* t : game_.findAll<T>())
      if (t->gameObject().name() == name) return t;
    return nullptr;
  }
  /// The element a press at this point would reach.
  UiElement* elementAt(Vec2 screen) const;

 private:
  int freePointerId() const;

  Game& game_;
  PointerRouter& router_;
};

}  // namespace rl

#pragma once
// Menus without a mouse: the keyboard and the first game pad move a focus
// between widgets, confirm the focused one and go back.
//
// Keys and buttons (read once per frame, before the frame's updates):
// - move: the arrows and the pad's d-pad or left stick go to the nearest
//   widget in that direction; Tab / Shift+Tab go to the next / previous one
//   in reading order (rows top to bottom, then left to right), round the end;
// - confirm: Enter, Space or the pad's A clicks the focused widget (a button
//   clicks, a toggle flips, a dropdown opens, a text field starts typing);
// - a slider's value steps with left / right (a twentieth of its range, at
//   least 1 for whole numbers); an open dropdown's choice with up / down, and
//   confirm or back close it;
// - back: Esc or the pad's B, first closing an open dropdown, else ending the
//   typing in a text field, else raising onBack of the topmost
//   NavigationScope that listens to it. UiBackTaken tells the game's own
//   Esc handling (quitting, from lateUpdate on) that the key was used up
//   this frame.
// Which widgets: navigable() ones that are shown and that a press at their
// centre would reach (so widgets covered by a panel are skipped), inside the
// topmost NavigationScope when one is active, else on every canvas. A
// TabOnly canvas (outside a scope) takes only Tab and Enter. While a text
// field takes typing only Tab, Return and Esc act, so letters and spaces
// type.
//
// The focus is drawn as a ring round the widget from the first navigation key
// until a pointer is used again or the scene changes; the first key only
// shows the focus (on the first widget in reading order when none had it).
// When a confirm opens a panel the focus goes into it, and back to the widget
// that opened it when it closes; when the focused widget is hidden, to the
// nearest one left.
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class Game;
class NavigationScope;
class PointerRouter;
class UiElement;
class UiPainter;

/// game.context().get<UiKeyCapture>(): while active, a behaviour reads the
/// keys itself (waiting for a key to bind) and navigation ignores every key
/// and button; that behaviour sets UiBackTaken itself when it uses Esc.
struct UiKeyCapture {
  bool active = false;
};

/// game.context().get<UiBackTaken>(): set each frame after the updates.
struct UiBackTaken {
  bool thisFrame = false;
};

class UiNavigation {
 public:
  /// How long a pad direction is held before it repeats, and then how often.
  static constexpr float kRepeatDelay = 0.4f;
  static constexpr float kRepeatInterval = 0.15f;

  UiNavigation(Game& game, PointerRouter& router) : game_(game), router_(router) {}

  /// Reads this frame's keys and pad; `typing`: a text field takes typing.
  void update(bool typing);
  /// A pointer went down: the focus ring hides until the next navigation key.
  void pointerUsed() { ringShown_ = false; }

  UiElement* focused() const;
  bool ringShown() const { return ringShown_ && focused(); }
  void paintRing(UiPainter& painter) const;

 private:
  enum class Move { None, Up, Down, Left, Right, Next, Previous };
  struct Keys {
    Move move = Move::None;
    bool confirm = false;
    bool back = false;
  };
  struct Layer {
    std::vector<UiElement*> widgets;
    NavigationScope* scope = nullptr;
    bool full = true;
  };

  Keys readKeys(bool full, bool typing);
  Move padDirection();
  Layer currentLayer() const;
  void refocusIfOutside(const Layer& layer);
  void moveFocus(Move move, const std::vector<UiElement*>& widgets);
  bool stepFocused(Move move);
  void confirmFocused();
  bool goBack(NavigationScope* scope);

  Game& game_;
  PointerRouter& router_;
  Ref<UiElement> focused_;
  bool ringShown_ = false;
  /// A confirm or back may have opened or closed a panel: check the focus next frame.
  bool recheck_ = false;
  /// Where the focus was before each open panel took it, to give it back there.
  std::vector<Ref<UiElement>> openers_;
  /// The focused widget's centre at the last key, for the nearest one when it goes.
  Vec2 lastCentre_;
  Move padHeld_ = Move::None;
  float padRepeatAt_ = 0;
};

}  // namespace rl

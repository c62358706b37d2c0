#pragma once
// The widgets' service in a game: routes pointers and typed text to widgets
// and draws every canvas. Add one per game that shows widgets:
//   UiSystem& ui = game.addSystem(std::make_unique<UiSystem>(game));
// Widgets keep working without it (their values, events and layout); only
// pointer routing and drawing need it.
//
// Each frame it reads what the window fed into the game's Input: the mouse
// (pointer kMousePointerId) and every touch by its id before the frame's
// updates, seeing the Input state of the previous frame, one frame late, as
// a backend event queue would (a click quicker than a frame, pressed and
// released between two frames, still presses and releases); typed text,
// Backspace and Return for the focused field, and the keys and pad buttons of
// UiNavigation, after the updates, from this frame's state. Tests drive
// input() directly instead.
//
// The look axes ("Mouse X", "Mouse Y") move only while the mouse drags from
// free screen space: a press on a widget (anything hit-testable) starts no
// look drag, so reaching for a button never turns the view.
#include <map>

#include "engine/core/system.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_navigation.h"

namespace rl {

class Game;
class UiPainter;

class UiSystem : public System {
 public:
  /// Also tells the game's Input that a press on a widget starts no look drag.
  explicit UiSystem(Game& game);
  ~UiSystem() override;

  UiInput& input() { return input_; }
  PointerRouter& router() { return router_; }
  UiNavigation& navigation() { return navigation_; }
  /// An input field is focused: the window should collect text (on-screen keyboard).
  bool wantsTextInput() const;

  void beforeFrame() override;
  /// This frame's typed text and keys: the focused field, then the focus
  /// (after the frame's updates, before lateUpdate: see UiBackTaken).
  void afterUpdate() override;
  /// Draws every placed canvas, then open popups over everything.
  void paint(UiPainter& painter);

 private:
  void followTouches();
  void followMouse();
  void followKeyboardText();

  Game& game_;
  PointerRouter router_;
  UiInput input_;
  UiNavigation navigation_;
  std::map<int, Vec2> touchesDown_;  // touch ids this system has pressed, with their last position
  bool mouseDown_ = false;
  Vec2 mousePosition_;
};

}  // namespace rl

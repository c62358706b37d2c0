#pragma once
// Turns SDL events into the game's state: keys, mouse, fingers and typed text
// into Input; controller axes and buttons into Gamepad; focus and
// foreground/background into Game::setApplicationFocus/Pause; the window's
// close into Game::quit(). Pure translation (no SDL calls), so tests can feed
// it made-up events without a display.
//
// Positions are in drawable pixels, origin top left: SDL reports the mouse in
// window points (fewer than pixels on a high-DPI screen) and fingers as 0..1
// of the window, so both are scaled here.
#include <SDL_events.h>

#include "engine/math/vector.h"

namespace rl {

class Game;
class Gamepad;

/// What the event asks of the window itself.
struct WindowRequest {
  bool toggleFullscreen = false;  ///< F11 went down
  bool resized = false;           ///< the drawable size may have changed
  int controllerAdded = -1;       ///< device index of a newly plugged controller
  int controllerRemoved = -1;     ///< instance id of an unplugged controller
};

class EventRouter {
 public:
  EventRouter(Game& game, Gamepad& gamepad);

  /// Window size in points and drawable size in pixels (they differ on high-DPI
  /// screens); also sets the game's screen size.
  void setSizes(Vec2 windowPoints, Vec2 drawablePixels);
  /// Instance id of the controller whose events reach the Gamepad (-1: none).
  void setController(int instanceId) { controller_ = instanceId; }

  WindowRequest handle(const SDL_Event& event);

 private:
  void handleWindowEvent(const SDL_WindowEvent& e, WindowRequest& request);
  void setPaused(bool paused);
  Vec2 pointerPixels(float x, float y) const;

  Game& game_;
  Gamepad& gamepad_;
  Vec2 pointsToPixels_ = {1, 1};
  Vec2 drawable_ = {1280, 720};
  int controller_ = -1;
};

/// Engine mouse button of an SDL one: left 0, right 1, middle 2, then the side buttons.
int mouseButtonFromSdl(uint8_t sdlButton);

}  // namespace rl

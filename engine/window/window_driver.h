#pragma once
// Binds an open Window to a Game for as long as it lives: the game's renderer
// draws with OpenGL into the window, its ImGui context gets the SDL platform
// backend, and window events reach the game before each frame. When the
// driver goes, the renderer is back on the headless backend (GL objects are
// freed while the context still exists), so the Game may outlive the window.
// SDL has one event queue per process: with two drivers at once, whichever
// pumps first takes every event, so only one window should take input.
#include <SDL_events.h>

#include "engine/window/event_router.h"

typedef struct _SDL_GameController SDL_GameController;

namespace rl {

class Game;
class Window;

class WindowDriver {
 public:
  WindowDriver(Game& game, Window& window);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  /// Hands every pending window event to the game (and F11 to the window).
  void pumpEvents();
  /// pumpEvents(), this frame's gamepad state, then one game frame of `dt`
  /// seconds; the frame is drawn into the back buffer.
  void frame(float dt);
  /// Shows the frame drawn last.
  void present();

 private:
  void apply(const WindowRequest& request);
  void refreshSizes();
  void openController(int deviceIndex);
  void closeController();

  Game& game_;
  Window& window_;
  EventRouter router_;
  SDL_GameController* controller_ = nullptr;
};

}  // namespace rl

#pragma once
// An SDL2 window with an OpenGL 3.3 core context: resizable, high-DPI aware,
// fullscreen on request (desktop resolution), vsync when the driver allows.
#include <memory>
#include <string>

#include "engine/math/vector.h"

struct SDL_Window;

namespace rl {

struct WindowOptions {
  std::string title = "Roda Livre";
  int width = 1280, height = 720;  ///< in window points
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;             ///< for tests and benchmarks
};

/// Whether a display server is named in the environment ($DISPLAY or
/// $WAYLAND_DISPLAY); without one SDL's video cannot start.
bool displayAvailable();

class Window {
 public:
  /// Opens the window and makes its context current, or returns nullptr with
  /// the reason in `whyNot`.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& whyNot);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* handle() const { return window_; }
  void* glContext() const { return context_; }
  /// Size in window points (what the mouse is reported in).
  Vec2 size() const;
  /// Size of the framebuffer in pixels (larger on high-DPI screens).
  Vec2 drawableSize() const;

  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  /// Vsync on or off; false when the driver refuses.
  bool setVsync(bool on);
  void makeCurrent();
  /// Shows the frame drawn into the back buffer.
  void present();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace rl

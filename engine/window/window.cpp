/*
 * Owns the SDL window, its OpenGL context and one reference to the SDL subsystems. Window::open()
 * acquires them in that dependency order, subsystems first, and the destructor gives them back in
 * reverse, also when opening stops halfway. The remaining methods are thin calls on the two
 * handles.
 */
#include "engine/window/window.h"

#include <SDL.h>

#include <cstdlib>

namespace rl {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

// A variable that is present but empty counts as not set.
bool set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

bool displayAvailable() { return set("DISPLAY") || set("WAYLAND_DISPLAY"); }

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& whyNot) {
  // Subsystems are reference-counted by SDL: each window holds them once.
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    whyNot = std::string("SDL video did not start: ") + SDL_GetError();
    return nullptr;
  }
  // Created only after the subsystems started, because the destructor always releases them; from
  // here on an early return cleans up by itself.
  std::unique_ptr<Window> w(new Window());
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Antialiasing is done off-screen at the quality level's sample count.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.width, o.height, flags);
  if (!w->window_) {
    // The error text is copied before w is destroyed, since the SDL calls in the destructor could
    // replace it.
    whyNot = std::string("no window: ") + SDL_GetError();
    return nullptr;  // the destructor releases the subsystems
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    whyNot = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  // The swap interval applies to the current context, so this comes before setVsync(). A refused
  // vsync does not make opening fail.
  w->makeCurrent();
  w->setVsync(o.vsync);
  if (o.fullscreen) w->setFullscreen(true);
  return w;
}

// The context goes before the window it was made for; either is null when open() failed before
// creating it.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
}

Vec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {float(w), float(h)};
}

Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {float(w), float(h)};
}

void Window::setFullscreen(bool on) {
  // The flag follows only a successful switch, so after a failure toggleFullscreen() tries the
  // same direction again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool Window::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::present() { SDL_GL_SwapWindow(window_); }

}  // namespace rl

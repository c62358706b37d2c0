/*
 * Connects one game to one window: construction installs the OpenGL backend and ImGui's SDL
 * backend, and destruction takes them out again. Each frame drains SDL's queue through the router,
 * carries out what the router asks of the window or controller, then latches the gamepad and runs
 * the game. At most one controller is open at a time, and the router and Gamepad are told whenever
 * that changes.
 */
#include "engine/window/window_driver.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/core/game.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/window/gamepad.h"
#include "engine/window/window.h"

namespace rl {

WindowDriver::WindowDriver(Game& game, Window& window)
    : game_(game), window_(window), router_(game, game.context().get<Gamepad>()) {
  window_.makeCurrent();
  Renderer& renderer = renderOf(game_);
  renderer.setBackend(std::make_unique<GlBackend>(game_.log()));
  ImGuiLayer& ui = renderer.imgui();
  ui.makeCurrent();
  if (!ImGui_ImplSDL2_InitForOpenGL(window_.handle(), window_.glContext()))
    game_.log().error("the UI platform backend (ImGui SDL2) did not start");
  ui.setPlatformNewFrame([] { ImGui_ImplSDL2_NewFrame(); });
  // Replaces the router's default sizes before the first event or frame uses them.
  refreshSizes();
  // A controller that fails to open leaves controller_ null, so the loop goes on to the next
  // device.
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
    if (SDL_IsGameController(i)) openController(i);
}

WindowDriver::~WindowDriver() {
  closeController();
  // Another context may be current by now, and the GL objects freed by setBackend(nullptr) below
  // belong to this window's.
  window_.makeCurrent();
  Renderer& renderer = renderOf(game_);
  ImGuiLayer& ui = renderer.imgui();
  ui.setPlatformNewFrame(nullptr);
  ui.makeCurrent();
  ImGui_ImplSDL2_Shutdown();
  renderer.setBackend(nullptr);
}

void WindowDriver::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_MOUSEWHEEL) {
      // Only the wheel goes to ImGui's own handler; every other input reaches
      // ImGui through rl::Input (see ImGuiLayer).
      renderOf(game_).imgui().makeCurrent();
      ImGui_ImplSDL2_ProcessEvent(&e);
    }
    // Applied event by event, so a resize already affects how pointer events later in the same
    // batch are scaled.
    apply(router_.handle(e));
  }
}

void WindowDriver::frame(float dt) {
  pumpEvents();
  // Must follow pumpEvents(), or button changes polled just now would reach the game one frame
  // late.
  game_.context().get<Gamepad>().beginFrame();
  window_.makeCurrent();
  game_.frame(dt);
}

void WindowDriver::present() { window_.present(); }

void WindowDriver::apply(const WindowRequest& r) {
  if (r.toggleFullscreen) {
    window_.toggleFullscreen();
    // Refreshed at once, so events handled next do not use the old sizes.
    refreshSizes();
  }
  if (r.resized) refreshSizes();
  // An added controller is named by device index but a removed one by instance id, hence the
  // lookup below. Additions are ignored while one is open.
  if (r.controllerAdded >= 0 && !controller_) openController(r.controllerAdded);
  if (r.controllerRemoved >= 0 && controller_ &&
      SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == r.controllerRemoved)
    closeController();
}

void WindowDriver::refreshSizes() { router_.setSizes(window_.size(), window_.drawableSize()); }

void WindowDriver::openController(int deviceIndex) {
  controller_ = SDL_GameControllerOpen(deviceIndex);
  // On failure the router and Gamepad stay as they were, and a later addition can try again.
  if (!controller_) return;
  router_.setController(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)));
  game_.context().get<Gamepad>().setConnected(true);
  const char* name = SDL_GameControllerName(controller_);
  game_.log().info("Gamepad connected: {}", name ? name : "unnamed");
}

void WindowDriver::closeController() {
  if (!controller_) return;
  SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  // Events of the closed controller may still be queued; with no id set they no longer reach the
  // Gamepad, whose buttons the next call releases.
  router_.setController(-1);
  game_.context().get<Gamepad>().setConnected(false);
}

}  // namespace rl

/*
 * Turns SDL events into changes to the game's Input, one Gamepad and the game's pause, focus and
 * quit state, one event per handle() call. Fullscreen, resize and controller arrivals or removals
 * are only reported back in the WindowRequest, for the caller to act on. Mouse and finger
 * positions are converted with the sizes last given to setSizes, so it has to run before the first
 * pointer event and again after a size change.
 */
#include "engine/window/event_router.h"

#include <SDL_gamecontroller.h>
#include <SDL_touch.h>

#include "engine/core/game.h"
#include "engine/window/gamepad.h"
#include "engine/window/key_map.h"

namespace rl {

namespace {

std::optional<GamepadAxis> axisFromSdl(uint8_t a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
    default: return std::nullopt;
  }
}

std::optional<GamepadButton> buttonFromSdl(uint8_t b) {
  // SDL's button order from A to DPAD_RIGHT is the order of GamepadButton.
  if (b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return static_cast<GamepadButton>(b);
  return std::nullopt;
}

// Sticks report +Y down; the engine's +Y is up.
float axisValue(GamepadAxis a, int16_t raw) {
  // SDL's range is -32768 to 32767, so a full negative deflection comes out slightly beyond -1;
  // nothing is clamped here.
  float v = raw / 32767.f;
  return (a == GamepadAxis::LeftY || a == GamepadAxis::RightY) ? -v : v;
}

}  // namespace

int mouseButtonFromSdl(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return sdlButton - 1;  // X1 = 3, X2 = 4
  }
}

EventRouter::EventRouter(Game& game, Gamepad& gamepad) : game_(game), gamepad_(gamepad) {}

// Mouse events come in window points while Input works in drawable pixels: an 800-point window
// with 1600 pixels gives a factor of 2. A window size of zero falls back to 1 instead of dividing
// by it.
void EventRouter::setSizes(Vec2 windowPoints, Vec2 drawablePixels) {
  drawable_ = drawablePixels;
  pointsToPixels_ = {windowPoints.x > 0 ? drawablePixels.x / windowPoints.x : 1,
                     windowPoints.y > 0 ? drawablePixels.y / windowPoints.y : 1};
  game_.input().setScreenSize(drawablePixels);
}

Vec2 EventRouter::pointerPixels(float x, float y) const {
  return {x * pointsToPixels_.x, y * pointsToPixels_.y};
}

// Several events can ask for the same state (minimized and then sent to the background), so the
// game is told only when it changes.
void EventRouter::setPaused(bool paused) {
  if (game_.applicationPaused() != paused) game_.setApplicationPause(paused);
}

WindowRequest EventRouter::handle(const SDL_Event& e) {
  WindowRequest request;
  Input& input = game_.input();
  switch (e.type) {
    case SDL_QUIT: game_.quit(); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      // Key repeats are skipped, or holding F11 would keep flipping the window between modes.
      if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11)
        request.toggleFullscreen = true;
      if (auto key = keyFromScancode(e.key.keysym.scancode)) input.setKey(*key, down, e.key.repeat != 0);
      break;
    }
    case SDL_TEXTINPUT: input.addText(e.text.text); break;
    // Fingers arrive as touches; the mouse events SDL makes up from them are
    // dropped so one finger is never also the mouse.
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.setPointer(pointerPixels(float(e.motion.x), float(e.motion.y)));
      // SDL's relative y grows downwards; the delta is negated so that moving the mouse up is
      // positive, while the pointer position above stays y down.
      input.addPointerDelta({e.motion.xrel * pointsToPixels_.x, -e.motion.yrel * pointsToPixels_.y});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // The position is updated before the button, so the press or release is registered where it
      // happened even if no motion event came first.
      input.setPointer(pointerPixels(float(e.button.x), float(e.button.y)));
      input.setMouseButton(mouseButtonFromSdl(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Finger coordinates are fractions of the window from 0 to 1, so they scale by the whole
      // drawable size and not by pointsToPixels_: x = 0.5 on a 1600-pixel drawable is 800.
      input.setTouch(static_cast<int>(e.tfinger.fingerId),
                     {e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y},
                     e.type != SDL_FINGERUP);
      break;
    // SDL gives a device index in `which` here, but an instance id in the removal, axis and button
    // events; the two numbers must not be compared.
    case SDL_CONTROLLERDEVICEADDED: request.controllerAdded = e.cdevice.which; break;
    case SDL_CONTROLLERDEVICEREMOVED: request.controllerRemoved = e.cdevice.which; break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.which != controller_) break;
      if (auto a = axisFromSdl(e.caxis.axis)) gamepad_.setAxis(*a, axisValue(*a, e.caxis.value));
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.which != controller_) break;
      if (auto b = buttonFromSdl(e.cbutton.button))
        gamepad_.setButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
    case SDL_WINDOWEVENT: handleWindowEvent(e.window, request); break;
    default: break;
  }
  return request;
}

void EventRouter::handleWindowEvent(const SDL_WindowEvent& e, WindowRequest& request) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!game_.applicationFocused()) game_.setApplicationFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (game_.applicationFocused()) game_.setApplicationFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: setPaused(false); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: request.resized = true; break;
    case SDL_WINDOWEVENT_CLOSE: game_.quit(); break;
    default: break;
  }
}

}  // namespace rl

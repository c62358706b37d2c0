/*
 * Feeds timed script events into a game's input, UI, chat console and pause state. playDue() is
 * called with the ride's time, ends a minimising whose time is up, then hands the due events to
 * play(), which picks the action by kind. Held widgets and the held stick are remembered between
 * events, so a later release lifts the same finger. What cannot be played goes through fail() and
 * does not stop the events after it.
 */
#include "game/ride/script_player.h"

#include <fmt/format.h>

#include "engine/core/game.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_system.h"
#include "game/ride/control_mode.h"
#include "game/session/console.h"

namespace rl {

ScriptPlayer::ScriptPlayer(Game& game, std::vector<RideEvent> events) : game_(game), events_(std::move(events)) {}

void ScriptPlayer::playDue(double now) {
  // Set before any event plays, because minimise() counts from it. The restore also comes first,
  // so a minimise event due in the same call starts a new pause instead of being ended at once.
  now_ = now;
  restoreWhenDue(now);
  while (next_ < events_.size() && events_[next_].t <= now) play(events_[next_++]);
}

void ScriptPlayer::play(const RideEvent& event) {
  switch (event.kind) {
    case RideEvent::Kind::Press: press(event.widget); break;
    case RideEvent::Kind::Release: release(event.widget); break;
    case RideEvent::Kind::KeyDown: game_.input().setKey(event.key, true); break;
    case RideEvent::Kind::KeyUp: game_.input().setKey(event.key, false); break;
    case RideEvent::Kind::Stick: moveStick(event.stick); break;
    case RideEvent::Kind::StickRelease: releaseStick(); break;
    case RideEvent::Kind::Control: applyControlMode(game_, event.control); break;
    case RideEvent::Kind::Say: say(event.text); break;
    case RideEvent::Kind::Minimise: minimise(event.seconds); break;
  }
}

void ScriptPlayer::say(const std::string& text) {
  const std::vector<Console*> consoles = game_.findAll<Console>();
  InputField* input = nullptr;
  if (!consoles.empty() && consoles.front()->message) input = consoles.front()->message->getComponent<InputField>();
  if (!input) {
    fail("no chat console with a text input in the scene");
    return;
  }
  input->setText(text);
  consoles.front()->MessageSend();
}

void ScriptPlayer::minimise(double seconds) {
  // The pause is raised once, but a later event replaces the end time: 5 s asked at 7 ends at 12,
  // and 1 s asked at 8 moves that to 9.
  if (!restoreAt_) game_.setApplicationPause(true);
  restoreAt_ = now_ + seconds;
}

void ScriptPlayer::restoreWhenDue(double now) {
  if (!restoreAt_ || now < *restoreAt_) return;
  restoreAt_.reset();
  game_.setApplicationPause(false);
}

UiInput* ScriptPlayer::ui() {
  // The failure is recorded here, so callers that get nullptr just return.
  UiSystem* system = game_.system<UiSystem>();
  if (!system) fail("the game has no UI to press");
  return system ? &system->input() : nullptr;
}

UiElement* ScriptPlayer::visibleWidget(const std::string& name) {
  UiInput* input = ui();
  if (!input) return nullptr;
  UiElement* widget = input->find<UiElement>(name);
  if (!widget) fail(fmt::format("no widget named \"{}\" on screen", name));
  else if (!widget->visible()) fail(fmt::format("the widget \"{}\" is hidden", name));
  return widget && widget->visible() ? widget : nullptr;
}

void ScriptPlayer::press(const std::string& name) {
  if (fingers_.count(name)) return;  // already held: a second press adds nothing
  UiElement* widget = visibleWidget(name);
  if (!widget) return;
  // Finger numbers are not reused, so widgets held together each have their own, starting at 21.
  const int finger = nextFinger_++;
  fingers_[name] = finger;
  ui()->press(*widget, finger);
}

void ScriptPlayer::release(const std::string& name) {
  auto held = fingers_.find(name);
  if (held == fingers_.end()) {
    fail(fmt::format("\"{}\" released without being pressed", name));
    return;
  }
  if (UiInput* input = ui()) input->release(held->second);
  fingers_.erase(held);
}

void ScriptPlayer::moveStick(Vec2 output) {
  UiInput* input = ui();
  if (!input) return;
  Joystick* stick = nullptr;
  for (Joystick* j : game_.findAll<Joystick>())
    if (j->visible()) stick = j;
  if (!stick) {
    fail("no joystick on screen");
    return;
  }
  // The stick appears where the finger lands: land at its area's centre, then
  // move by the output times its radius in pixels (screen y runs down).
  if (!stickHeld_) {
    // Only the first stick event puts the finger down; later ones move it until releaseStick().
    // The centre is read after this, once the stick has moved to the finger.
    input->pointerDown(kStickFinger, stick->screenRect().center());
    stickHeld_ = true;
  }
  const float pixels = stick->radius * stick->canvasScale();
  // With a radius of 100 pixels, output (0.5, -0.8) moves the finger 50 right and 80 down.
  input->pointerMove(kStickFinger, stick->center() + Vec2{output.x, -output.y} * pixels);
}

void ScriptPlayer::releaseStick() {
  // A release without a held stick is ignored, whereas release() of a widget not held is a
  // failure.
  if (!stickHeld_) return;
  if (UiInput* input = ui()) input->pointerUp(kStickFinger);
  stickHeld_ = false;
}

void ScriptPlayer::fail(std::string why) {
  // Logged before the text is moved into the list, which leaves it unspecified.
  game_.log().warn("Ride script: {}", why);
  failures_.push_back(std::move(why));
}

}  // namespace rl

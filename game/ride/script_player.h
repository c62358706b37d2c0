#pragma once
// Plays a ride script's events into a game the way a player's fingers and
// keyboard would: a press puts a finger down on the centre of the named
// widget through the UI's pointer routing (so whatever lies on top there gets
// it, as on a phone), a stick event puts a finger on the joystick and moves it
// to the offset that gives the asked output, keys go through the game's input.
// Events are delivered between frames, like a window's. A chat line is typed
// into the scene's console input and sent with its send action; minimising
// raises the platform's pause notification, and restoring it when its time is
// up is played by a later playDue().
//
// An event that cannot be played (no such widget, the widget hidden, no
// joystick on screen, no UI at all) is logged once as a warning and counted;
// the ride goes on.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "game/ride/ride_script.h"

namespace rl {

class Game;
class UiElement;
class UiInput;

class ScriptPlayer {
 public:
  /// Fingers the player uses: the stick's, then one per pressed widget from there up.
  static constexpr int kStickFinger = 20;

  ScriptPlayer(Game& game, std::vector<RideEvent> events);

  /// Plays every event due at `now` (seconds since the ride began) not yet played.
  void playDue(double now);
  /// Plays one event now, whatever its time (for drivers that decide as they go).
  void play(const RideEvent& event);
  bool finished() const { return next_ >= events_.size(); }
  /// Events that could not be played, with why.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  void press(const std::string& widget);
  void release(const std::string& widget);
  void moveStick(Vec2 output);
  void releaseStick();
  void say(const std::string& text);
  void minimise(double seconds);
  void restoreWhenDue(double now);
  void fail(std::string why);
  UiInput* ui();
  UiElement* visibleWidget(const std::string& name);

  Game& game_;
  std::vector<RideEvent> events_;
  size_t next_ = 0;
  std::map<std::string, int> fingers_;  // widget name -> finger holding it
  int nextFinger_ = kStickFinger + 1;
  bool stickHeld_ = false;
  double now_ = 0;
  std::optional<double> restoreAt_;  // while minimised: when the window comes back
  std::vector<std::string> failures_;
};

}  // namespace rl

#pragma once
// Rides for tests: a game made as the executable makes it for a headless
// ride, a script run through runHeadlessRide with its telemetry read back,
// and a live ride that a test drives frame by frame through the same
// on-screen controls (for closed-loop riding such as holding a circle).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game.h"
#include "game/bike/moto_controller.h"
#include "game/ride/headless_ride.h"
#include "game/ride/ride_script.h"
#include "game/ride/script_player.h"

namespace rl {

/// A headless game with every scene and template registered.
std::unique_ptr<Game> makeRideGame();

/// A folder of its own for one test, removed with it.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  std::filesystem::path file(const std::string& name) const { return path / name; }
  std::filesystem::path path;
};

struct RideRun {
  int code = -1;
  std::string summary;
  std::string telemetry;  ///< the file's bytes
  std::vector<nlohmann::json> lines;

  /// The lines of one peer's copy ("owner" or "remote"), of the ridden bike
  /// (the id of peer 0's first owner line) unless `id` is given.
  std::vector<nlohmann::json> of(int peer, const std::string& copy, std::optional<uint32_t> id = {}) const;
};

/// Runs `script` (JSON text) on a fresh game with telemetry.
RideRun runRideScript(const std::string& script, int bots = 0, double seconds = 0);
/// Runs a script file of the content folder (game/content/rides).
RideRun runRideFile(const std::filesystem::path& file, int bots = 0, double seconds = 0);

/// Speed in km/h of a telemetry line.
inline double kmhOf(const nlohmann::json& line) { return line["speed"].get<double>() * 3.6; }
/// First time at or after `from` at which `test` holds, or nullopt.
template <class Test>
std::optional<double> firstTime(const std::vector<nlohmann::json>& lines, double from, Test test) {
  for (const nlohmann::json& l : lines)
    if (l["t"].get<double>() >= from && test(l)) return l["t"].get<double>();
  return std::nullopt;
}

/// A ride driven by the test: the play scene in solo mode with `bike`, the
/// bike put down at `at` facing `heading`, ridden with the given controls.
class LiveRide {
 public:
  LiveRide(int bike, Vec3 at, float heading, ControlMode controls);

  Game& game() { return *game_; }
  /// The ridden bike; throws (failing the test) when none appeared.
  MotoController& moto();
  void press(const std::string& widget);
  void release(const std::string& widget);
  void stick(Vec2 output);
  /// One frame of 1/60 s.
  void frame();
  const ScriptPlayer& player() const { return player_; }

 private:
  std::unique_ptr<Game> game_;
  ScriptPlayer player_;
  Ref<MotoController> moto_;
};

}  // namespace rl

/*
 * Builds headless games for ride tests and collects what they produce. A scripted run plays a
 * whole ride in one call, lets it write telemetry into a scratch folder, and reads that back into
 * parsed lines before the folder is removed. A live ride loads the play scene once and then leaves
 * the stepping of frames to the test, which feeds it control events through a script player. Both
 * kinds start from makeRideGame.
 */
#include "tests/ride/ride_harness.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "engine/audio/sound_system.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/ride/control_mode.h"
#include "game/ride/ride_session.h"
#include "game/content/content_path.h"
#include "game/session/player_spawner.h"

namespace rl {

std::unique_ptr<Game> makeRideGame() {
  auto game = std::make_unique<Game>(GameConfig{.logToFile = false, .name = "ride-test"});
  game->addSystem(std::make_unique<SoundSystem>(*game, SoundSystem::Output::Headless));
  registerGameContent(*game);
  return game;
}

ScratchDir::ScratchDir() {
  // The process id keeps test processes running side by side apart, and the counter keeps folders
  // within one process apart: the second folder of process 812 ends in "812_1".
  static int count = 0;
  path = std::filesystem::temp_directory_path() /
         ("ride_tests_" + std::to_string(::getpid()) + "_" + std::to_string(count++));
  std::filesystem::create_directories(path);
}

ScratchDir::~ScratchDir() {
  // The error_code overload reports a failed removal instead of throwing; an exception leaving a
  // destructor would end the whole test program.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::vector<nlohmann::json> RideRun::of(int peer, const std::string& copy, std::optional<uint32_t> id) const {
  // The bike's id comes from peer 0's owner lines even when another peer's copy is asked for, so
  // owner and remote lines of the same bike can be compared.
  if (!id)
    for (const nlohmann::json& l : lines)
      if (l["peer"] == 0 && l["copy"] == "owner") {
        id = l["id"].get<uint32_t>();
        break;
      }
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& l : lines)
    if (l["peer"] == peer && l["copy"] == copy && l["id"] == id.value_or(0)) out.push_back(l);
  return out;
}

namespace {

RideRun run(const std::filesystem::path& script, const ScratchDir& dir, int bots, double seconds) {
  auto game = makeRideGame();
  RideRun result;
  std::ostringstream summary;
  const auto telemetry = dir.file("telemetry.jsonl");
  result.code = runHeadlessRide(*game, {.script = script, .telemetry = telemetry, .bots = bots, .seconds = seconds},
                                summary);
  result.summary = summary.str();
  std::ifstream in(telemetry, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  result.telemetry = bytes.str();
  std::istringstream lines(result.telemetry);
  // A line that is not valid JSON makes parse throw, so a damaged record fails the test instead of
  // being skipped.
  for (std::string line; std::getline(lines, line);) result.lines.push_back(nlohmann::json::parse(line));
  return result;
}

}  // namespace

RideRun runRideScript(const std::string& script, int bots, double seconds) {
  ScratchDir dir;
  // The unnamed stream closes at the end of this statement, so the script is fully on disk before
  // the ride opens it.
  std::ofstream(dir.file("script.json")) << script;
  return run(dir.file("script.json"), dir, bots, seconds);
}

RideRun runRideFile(const std::filesystem::path& file, int bots, double seconds) {
  ScratchDir dir;
  return run(contentPath("rides") / file, dir, bots, seconds);
}

LiveRide::LiveRide(int bike, Vec3 at, float heading, ControlMode controls)
    : game_(makeRideGame()), player_(*game_, {}) {
  Game& g = *game_;
  write(prefsOf(g), kMode, kModeSolo);
  write(prefsOf(g), kIdBike, bike);
  applyControlMode(g, controls);
  g.scenes().load(kPlayScene);
  g.frame(1.f / 60);
  // The session's spawner picks among the spawn points when it starts: leave
  // it one, placed where this ride begins.
  useLoopbackHostTransport(g);
  keepOnlySpawnPoint(g, 0);
  g.findWithTag(kSpawnPointTag)->transform().setPositionAndRotation(at, Quat::fromEuler(0, heading, 0));
  // Waits at most 600 frames, 10 s of game time, and stops at the first owned bike. If none
  // appears the constructor still returns, and moto() is what throws.
  for (int i = 0; i < 600 && !moto_; ++i) {
    g.frame(1.f / 60);
    moto_ = MotoController::Owner(g);
  }
}

MotoController& LiveRide::moto() {
  if (!moto_) throw std::runtime_error("no bike appeared for the live ride");
  return *moto_;
}

void LiveRide::press(const std::string& widget) {
  RideEvent event;
  event.kind = RideEvent::Kind::Press;
  event.widget = widget;
  player_.play(event);
}
void LiveRide::release(const std::string& widget) {
  RideEvent event;
  event.kind = RideEvent::Kind::Release;
  event.widget = widget;
  player_.play(event);
}
void LiveRide::stick(Vec2 output) {
  RideEvent event;
  event.kind = RideEvent::Kind::Stick;
  event.stick = output;
  player_.play(event);
}
void LiveRide::frame() { game_->frame(1.f / 60); }

}  // namespace rl

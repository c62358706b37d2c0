/*
 * Runs a ride in fixed steps of 1/60 s of game time and reports on it. runHeadlessRide settles the
 * length and the script before the game is touched; HeadlessRide then opens the telemetry, loads
 * the play scene, waits for the rider's bike, lets a second game join when the script asks for two
 * peers, and adds bots. Each frame of the ride plays the due script events, steps the host's game,
 * then the peer's, and then samples the statistics. The recorders belong to the games they were
 * added to, so the peer's lines are counted before its game is destroyed.
 */
#include "game/ride/headless_ride.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/city/city_layout.h"
#include "game/content/scenes/play_scene_parts.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/ride/bot_riders.h"
#include "game/ride/control_mode.h"
#include "game/ride/loopback_host_transport.h"
#include "game/ride/ride_length.h"
#include "game/ride/ride_script.h"
#include "game/ride/ride_session.h"
#include "game/ride/ride_stats.h"
#include "game/ride/script_player.h"
#include "game/ride/second_peer.h"
#include "game/ride/telemetry_recorder.h"
#include "game/session/nexo_relay.h"

namespace rl {

namespace {

constexpr float kFrame = 1.f / 60;
constexpr double kDefaultSeconds = 10;
/// Game time the session gets to hand out the rider's bike.
constexpr int kBikeWaitFrames = 600;
/// Real time the second peer gets to connect and see the ridden bike.
constexpr double kJoinWaitRealSeconds = 5;

enum ExitCode { kDone = 0, kUnusable = 2, kScriptFailed = 3, kNoBike = 4, kPeerFailed = 5 };

// An hour has 3600 seconds and a kilometre 1000 metres, so 10 m/s gives 36 km/h.
double kmh(double metresPerSecond) { return metresPerSecond * 3.6; }

/// "1 rider", "3 riders".
std::string counted(size_t n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

class HeadlessRide {
 public:
  HeadlessRide(Game& game, const HeadlessRideOptions& options, std::optional<RideScript> script, std::ostream& out)
      : game_(game), options_(options), script_(std::move(script)), out_(out),
        player_(game, script_ ? script_->events : std::vector<RideEvent>{}) {}

  int run() {
    if (!openTelemetry()) return kUnusable;
    loadPlayScene();
    if (!waitForOwnBike()) {
      out_ << "Ride: no bike appeared for the rider; nothing ridden\n";
      return kNoBike;
    }
    if (peers() == 2 && !joinSecondPeer()) {
      out_ << fmt::format("Ride: the second peer could not join the host on port {}\n", hostPort());
      return kPeerFailed;
    }
    addBots();
    ride();
    return finish();
  }

 private:
  int peers() const { return script_ ? script_->peers : 1; }
  double seconds() const {
    // Zero means that no length was given; runHeadlessRide has already refused other values
    // outside the allowed range.
    if (options_.seconds > 0) return options_.seconds;
    if (script_ && script_->seconds) return *script_->seconds;
    return kDefaultSeconds;
  }
  uint16_t hostPort() const { return hostTransport_ ? hostTransport_->port() : 0; }
  /// A two-peer ride without a spawn point of its own starts at the first, so the peer can take another.
  std::optional<int> hostSpawnPoint() const {
    if (script_ && script_->spawn) return script_->spawn;
    if (peers() == 2) return 0;
    return std::nullopt;
  }

  bool openTelemetry() {
    if (options_.telemetry.empty()) return true;
    // Opening truncates the telemetry of an earlier ride. The stream is shared because the
    // recorder in the peer's game writes to the same file.
    auto file = std::make_shared<std::ofstream>(options_.telemetry, std::ios::binary | std::ios::trunc);
    if (!*file) {
      out_ << fmt::format("Ride: cannot write the telemetry file {}\n", options_.telemetry.string());
      return false;
    }
    telemetry_ = file;
    // The game owns the recorder and this class keeps a plain pointer to it. The host's recorder
    // gets 0 as its last argument and the peer's gets 1.
    hostRecorder_ = &game_.addSystem(std::make_unique<TelemetryRecorder>(game_, telemetry_, 0));
    return true;
  }

  // The menu's hand-over (solo mode, the chosen bike and control mode), then
  // the play scene, with this ride's transport and spawn point in place
  // before the session starts on the scene's first frame.
  void loadPlayScene() {
    PreferenceStore& prefs = prefsOf(game_);
    write(prefs, kMode, kModeSolo);
    // The summary reads the bike number back from this preference, so it also has one to print
    // when no script chose the bike.
    if (script_) write(prefs, kIdBike, script_->bike);
    if (script_ && script_->control) applyControlMode(game_, *script_->control);
    game_.scenes().load(kPlayScene);
    // The scene exists only after this frame, so its transport and spawn points can be reached
    // only below it. Another frame in between would start the session without them.
    game_.frame(kFrame);
    hostTransport_ = useLoopbackHostTransport(game_);
    spawnPoints_ = spawnPointsOf(game_);
    if (std::optional<int> spawn = hostSpawnPoint()) keepOnlySpawnPoint(spawnPoints_, *spawn);
  }

  bool waitForOwnBike() {
    // At 1/60 s per frame, 600 frames are 10 s of game time. The loop ends early once a bike owned
    // by this game is found.
    for (int i = 0; i < kBikeWaitFrames && !bike_; ++i) {
      game_.frame(kFrame);
      bike_ = MotoController::Owner(game_);
    }
    return static_cast<bool>(bike_);
  }

  uint32_t bikeNetworkId() const {
    const auto* object = bike_->gameObject().getComponentInParent<NetworkObject>();
    // 0 stands for a bike that has no network object on itself or above it.
    return object ? object->networkObjectId() : 0;
  }

  bool joinSecondPeer() {
    // The next spawn point after the host's, on both sides: the host builds
    // the peer's bike at the point its own spawner list then offers.
    const int peerSpawnPoint = hostSpawnPoint().value_or(0) + 1;
    // The host's own bike is already built, so narrowing its list again affects only bikes built
    // later. A script's spawn point 3 gives the peer 4; without one the host has 0 and the peer 1.
    keepOnlySpawnPoint(spawnPoints_, peerSpawnPoint);
    peer_ = std::make_unique<SecondPeer>(game_.config(), script_->bike, peerSpawnPoint);
    if (!peer_->join(hostPort())) return false;
    // The deadline is in real time because the sockets work in real time, while the simulated
    // frames may run much faster than that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kJoinWaitRealSeconds);
    while (!peer_->copyOf(bikeNetworkId())) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Both games must be stepped: the host has to accept the peer and send the bike, and the
      // peer has to receive it. This is before the ride's time 0.
      game_.frame(kFrame);
      peer_->game().frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the sockets move
    }
    if (telemetry_)
      peerRecorder_ = &peer_->game().addSystem(std::make_unique<TelemetryRecorder>(peer_->game(), telemetry_, 1));
    return true;
  }

  void addBots() {
    if (options_.bots <= 0) return;
    const CityPlan plan(loadCityLayout(cityLayoutPath(), game_.log()).grid);
    const std::vector<std::string> templates = playableBikeTemplates();
    int index = 0;
    // Without a script the rider's bike becomes bot 0 and counts towards `bots`: for 3 bots, two
    // more are spawned with index 1 and 2. With a script, three are spawned with index 0 to 2.
    if (!script_) {
      addAutopilot(*bike_.get(), botRoute(plan, index++));
      bots_.emplace_back(bike_);
    }
    for (; static_cast<int>(bots_.size()) < options_.bots && !templates.empty(); ++index) {
      // The templates are handed out in turn; with 4 of them, bot 5 gets number 1.
      const std::string& id = templates[static_cast<size_t>(index) % templates.size()];
      const std::vector<Vec2> route = botRoute(plan, index);
      MotoController* bot = spawnBotBike(game_, id, index, route);
      // One bot that cannot be spawned ends the loop, and the ride goes on with those already
      // there.
      if (!bot) break;
      addAutopilot(*bot, route);
      bots_.emplace_back(bot);
    }
    // sample() pairs bots and statistics by position, so both lists need the same length before
    // the ride starts.
    botStats_.resize(bots_.size());
  }

  void track() {
    std::vector<TrackedBike> own{{bike_, "owner"}};
    // Without a script the rider's bike is also in bots_; skipping it here keeps it from being
    // logged twice.
    for (const Ref<MotoController>& bot : bots_)
      if (bot != bike_) own.push_back({bot, "owner"});
    if (hostRecorder_) {
      hostRecorder_->track(std::move(own));
      hostRecorder_->begin();
    }
    if (peerRecorder_) {
      peerRecorder_->track({{Ref<MotoController>(peer_->copyOf(bikeNetworkId())), "remote"}});
      peerRecorder_->begin();
    }
  }

  void ride() {
    track();
    // kFrame is a float slightly above 1/60, so 10 s divided by it falls just short of 600.
    // Rounding keeps the last frame, which truncation would lose.
    const auto frames = static_cast<long>(std::llround(seconds() / kFrame));
    for (long i = 0; i < frames && !telemetryFailed(); ++i) {
      // The time comes from the frame number rather than from a running sum, so rounding errors do
      // not build up: frame 90 is at 1.5 s. Events are played before the frame that should react
      // to them.
      player_.playDue(static_cast<double>(i) / 60);
      game_.frame(kFrame);
      if (peer_) peer_->game().frame(kFrame);
      sample();
    }
  }

  void sample() {
    // Without a script the rider's bike is sampled as a bot below. References are tested each time
    // because a bike can go away during the ride.
    if (script_ && bike_) riderStats_.sample(*bike_.get());
    for (size_t i = 0; i < bots_.size(); ++i)
      if (MotoController* bot = bots_[i].get()) botStats_[i].sample(*bot);
  }

  bool telemetryFailed() const {
    return (hostRecorder_ && hostRecorder_->failed()) || (peerRecorder_ && peerRecorder_->failed());
  }

  int finish() {
    // The recorders are ended before the failure check, so an error that shows only at the end
    // still changes the exit code.
    if (hostRecorder_) hostRecorder_->end();
    if (peerRecorder_) peerRecorder_->end();
    if (telemetryFailed()) {
      out_ << fmt::format("Ride: writing the telemetry file {} failed (is the disk full?); the ride stopped\n",
                          options_.telemetry.string());
      // The recorder goes with the peer's game, so the pointer is cleared before that game is
      // destroyed.
      peerRecorder_ = nullptr;
      peer_.reset();
      return kUnusable;
    }
    // The peer's recorder belongs to the peer's game: count its lines first.
    const uint64_t lines = (hostRecorder_ ? hostRecorder_->linesWritten() : 0) +
                           (peerRecorder_ ? peerRecorder_->linesWritten() : 0);
    peerRecorder_ = nullptr;
    peer_.reset();
    // When bots ride without a script, the rider's bike is one of them and its figures are part of
    // the bots line.
    if (script_ || bots_.empty()) writeRiderSummary(lines);
    if (!bots_.empty()) writeBotSummary();
    // Events that could not be played do not stop the ride; they only turn the exit code into
    // kScriptFailed.
    return player_.failures().empty() ? kDone : kScriptFailed;
  }

  void writeRiderSummary(uint64_t lines) {
    out_ << fmt::format(
        "Ride: {:.2f} s on bike {}, {}, {} telemetry lines, distance {:.1f} m, top speed {:.1f} km/h, "
        "crashes {}, script failures {}\n",
        seconds(), read(prefsOf(game_), kIdBike), counted(static_cast<size_t>(peers()), "peer", "peers"), lines, riderStats_.distance(),
        kmh(riderStats_.topSpeed()), riderStats_.crashes(), player_.failures().size());
  }

  void writeBotSummary() {
    RideStats total;
    for (const RideStats& s : botStats_) total.add(s);
    out_ << fmt::format("Bots: {} for {:.2f} s: distance {:.1f} m, top speed {:.1f} km/h, crashes {}\n",
                        counted(bots_.size(), "rider", "riders"), seconds(), total.distance(), kmh(total.topSpeed()), total.crashes());
  }

  Game& game_;
  // Held by reference, so the caller's options must outlive the ride.
  const HeadlessRideOptions& options_;
  // Must stay declared before player_: members are initialised in this order, and player_ takes
  // its events from here after the constructor's parameter has been moved away.
  std::optional<RideScript> script_;
  std::ostream& out_;
  ScriptPlayer player_;
  std::shared_ptr<std::ostream> telemetry_;
  TelemetryRecorder* hostRecorder_ = nullptr;
  TelemetryRecorder* peerRecorder_ = nullptr;
  LoopbackHostTransport* hostTransport_ = nullptr;
  std::vector<Ref<GameObject>> spawnPoints_;
  Ref<MotoController> bike_;
  std::unique_ptr<SecondPeer> peer_;
  std::vector<Ref<MotoController>> bots_;
  std::vector<RideStats> botStats_;
  RideStats riderStats_;
};

}  // namespace

int runHeadlessRide(Game& game, const HeadlessRideOptions& options, std::ostream& out) {
  // Zero passes as "not given", and the length then comes from the script or the default.
  if (options.seconds != 0 && !isRideLength(options.seconds)) {
    out << fmt::format("Ride: a ride lasts more than 0 and at most {:.0f} s (24 h), not {}\n", kMaxRideSeconds,
                       options.seconds);
    return kUnusable;
  }
  std::optional<RideScript> script;
  if (!options.script.empty()) {
    RideScriptResult loaded = loadRideScript(options.script);
    if (!loaded.ok()) {
      out << "Ride script error: " << loaded.error << '\n';
      return kUnusable;
    }
    script = std::move(loaded.script);
    // Bikes are numbered from 0, so the count itself is already one too high.
    if (script->bike >= bikeTemplateCount()) {
      out << fmt::format("Ride script error: {}: there is no bike {} (bikes 0 to {})\n", options.script.string(),
                         script->bike, bikeTemplateCount() - 1);
      return kUnusable;
    }
  }
  return HeadlessRide(game, options, std::move(script), out).run();
}

}  // namespace rl

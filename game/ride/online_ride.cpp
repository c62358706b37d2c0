/*
 * Takes a game through an online session in real time, as host or client, and reports each stage
 * as text. A relay client first signs in and looks up its lobby; after that the stored preferences
 * tell the play scene which kind of session to start. Once the session is up, riders are added and
 * the ride runs until its time is over, a stop is asked for or the session ends. Waiting is done
 * by running frames through frame(), which sets the pace, times the work and lets the session
 * watch look. The menu scene being current is the sign that the session is gone, so it is checked
 * at each stage.
 */
#include "game/ride/online_ride.h"

#include <chrono>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "engine/net/network_manager.h"
#include "engine/net/relay_transport.h"
#include "engine/net/udp_transport.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/city/city_layout.h"
#include "game/content/scenes/play_scene_parts.h"
#include "game/content/scenes/scene_indices.h"
#include "game/economy/dinheiro_carteira.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/ride/bot_riders.h"
#include "game/ride/host_load.h"
#include "game/ride/ride_script.h"
#include "game/ride/ride_session.h"
#include "game/ride/script_player.h"
#include "game/ride/session_watch.h"
#include "game/session/nexo_relay.h"
#include "game/session/online_services.h"
#include "game/session/player_spawner.h"
#include "game/session/shown_text.h"

namespace rl {
namespace {

using Clock = std::chrono::steady_clock;

// One sixtieth of a second, rounded to whole microseconds.
constexpr auto kFramePeriod = std::chrono::microseconds(16667);
/// Longest frame the game is told about after a stall (the process stopped, a slow service call).
constexpr float kMaxFrameSeconds = 0.25f;
/// Real time a session gets to come up (sign-in, allocation, lobby, relay, the own bike).
constexpr double kStartSeconds = 30;
/// Real time the leave steps get to reach the menu.
constexpr double kLeaveSeconds = 10;
/// Frames the menu runs before what it shows is read.
constexpr int kMenuFrames = 30;
/// Autopilot routes a client picks from.
constexpr int kClientRoutes = 8;
constexpr size_t kShownLobbyName = 64;
/// Pages of the listing (of the service's page size) a client looks through for its lobby, at most.
constexpr int kMaxPages = 50;

enum ExitCode { kStopped = 0, kUnusable = 2, kScriptFailed = 3, kNoSession = 6, kSessionEnded = 7 };

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class OnlineRide {
 public:
  OnlineRide(Game& game, const OnlineRideOptions& options, std::optional<RideScript> script,
             const std::atomic<bool>& stop, std::ostream& out)
      : game_(game), options_(options), script_(std::move(script)), stop_(stop), out_(out),
        player_(game, script_ ? script_->events : std::vector<RideEvent>{}), watch_(game, out),
        load_(options.loadEvery) {}

  int run() {
    // Only a relay client has to find a lobby; a direct client already has its address and port,
    // and a host opens its own session.
    if (isClient() && !isDirect() && !chooseLobby()) return kNoSession;
    enterPlayScene();
    if (!waitForSession()) {
      // The menu is checked before the stop flag: once the game is back there, no session is left
      // to leave, even when a stop was asked for as well.
      if (onMenu()) return endOnMenu(kSessionEnded);
      if (stop_) {
        leave();
        return endOnMenu(kStopped);
      }
      out_ << "The session did not come up in time" << std::endl;
      return kNoSession;
    }
    announce();
    addRiders();
    ride();
    if (onMenu()) return endOnMenu(kSessionEnded);
    leave();
    // A session that ended by itself has returned above, so script failures decide the code only
    // for a ride that ended by time or by request.
    return endOnMenu(player_.failures().empty() ? kStopped : kScriptFailed);
  }

 private:
  bool isClient() const { return options_.role == OnlineRideOptions::Role::Join; }
  bool isDirect() const { return options_.directPort != 0; }
  bool onMenu() { return game_.scenes().current() == kMenuScene; }
  // Looked up afresh on each call, since the object comes and goes with the play scene; null when
  // there is none.
  NexoRelay* session() {
    const std::vector<NexoRelay*> all = game_.findAll<NexoRelay>();
    return all.empty() ? nullptr : all.front();
  }

  // ---- frames in real time ----------------------------------------------------------------------

  void frame() {
    const Clock::time_point now = Clock::now();
    if (now < nextFrame_) std::this_thread::sleep_until(nextFrame_);
    const Clock::time_point start = Clock::now();
    // The first frame has no predecessor and counts as 1/60 s. Later ones report the real time
    // since the last start, capped so that a stall of 2 s reaches the game as 0.25 s.
    const float dt = lastFrame_ == Clock::time_point{}
                         ? 1.f / 60
                         : std::min(std::chrono::duration<float>(start - lastFrame_).count(), kMaxFrameSeconds);
    lastFrame_ = start;
    // Counting from the planned time keeps small delays from adding up: a frame due at 100 ms puts
    // the next at about 116.7 ms even if it started at 101. One that started at 180 moves the plan
    // to 180, so missed frames are not made up in a burst.
    nextFrame_ = std::max(nextFrame_ + kFramePeriod, start);
    game_.frame(dt);
    // Measured from after the sleep, so the load shows the game's work and not the waiting.
    load_.frameTook(secondsSince(start));
    watch_.look();
  }

  /// Runs frames until `done` or `seconds` of real time; whether `done` came.
  template <class Done>
  bool frameUntil(Done done, double seconds) {
    const Clock::time_point begun = Clock::now();
    // The condition is tested before the clock, so one that already holds costs no frame, and one
    // that came true during the last frame counts even if that frame overran the limit.
    while (!done()) {
      if (secondsSince(begun) > seconds) return false;
      frame();
    }
    return true;
  }

  template <class T>
  std::optional<T> await(Future<T> future, const char* what) {
    // The game keeps running while the service answers. Each call gets its own time limit, so
    // signing in and every page of the list can take up to kStartSeconds.
    if (!frameUntil([&] { return future.ready(); }, kStartSeconds)) {
      out_ << fmt::format("The online services did not answer: {}", what) << std::endl;
      return std::nullopt;
    }
    // A failed future is reported here and must not reach get(); callers see the same empty result
    // as for a timeout.
    if (future.failed()) {
      out_ << fmt::format("{} failed: {}", what, failureMessage(future.error())) << std::endl;
      return std::nullopt;
    }
    return future.get();
  }

  // ---- the session ------------------------------------------------------------------------------

  /// A client's sign-in (as the loading scene does) and its pick from the lobby list.
  bool chooseLobby() {
    OnlineServices* online = OnlineServices::of(game_);
    if (!online) {
      out_ << "No online services for this game" << std::endl;
      return false;
    }
    if (!online->signin().isSignedIn() && !await(online->signin().signInAnonymously(), "Signing in")) return false;
    services::LobbyQueryOptions query;
    // More than -1 free slots also matches lobbies with none free, so a full lobby is still found
    // by its name.
    query.filters.push_back({services::LobbyField::AvailableSlots, services::LobbyCompare::Gt, "-1"});
    size_t listed = 0;
    for (int page = 0; page < kMaxPages; ++page) {
      const std::optional<services::LobbyQueryResponse> found = await(online->lobby().query(query), "Listing lobbies");
      if (!found) return false;
      listed += found->results.size();
      for (const services::LobbyRecord& lobby : found->results)  // newest first
        if (lobby.id == options_.lobby || lobby.name == options_.lobby) {
          // The first match wins, so of several lobbies with the same name the one listed first is
          // joined. The id is kept because the play scene is told the lobby by id.
          lobbyId_ = lobby.id;
          return true;
        }
      // An empty page or a missing continuation token marks the end of the list; otherwise the
      // token asks for the page that follows.
      if (found->results.empty() || found->continuationToken.empty()) break;
      query.continuationToken = found->continuationToken;
    }
    out_ << fmt::format("No listed lobby is named \"{}\" or has that id ({} listed)",
                        shownText(options_.lobby, kShownLobbyName), listed)
         << std::endl;
    return false;
  }

  // The menu's hand-over, then the play scene; the session starts on its first frame.
  void enterPlayScene() {
    PreferenceStore& prefs = prefsOf(game_);
    if (isDirect()) {
      write(prefs, kMode, isClient() ? kModeDirectClient : kModeDirectHost);
      write(prefs, kDirectAddress, options_.directAddress);
      write(prefs, kDirectPort, options_.directPort);
    } else if (isClient()) {
      write(prefs, kMode, kModeRelayClient);
      write(prefs, kLobbyId, lobbyId_);
    } else {
      write(prefs, kMode, kModeRelayHost);
      write(prefs, kLobbyName, options_.lobbyName);
      write(prefs, kLobbyMaxPlayers, options_.maxPlayers);
    }
    // A host without a script has no bike of its own. This has to be set before the scene loads,
    // and sessionRuns() waits for a host's bike only when there is a script.
    if (!isClient()) game_.context().get<RiderlessHost>().riderless = !script_;
    if (script_) write(prefs, kIdBike, script_->bike);
    game_.scenes().load(kPlayScene);
    frame();  // the scene is built at the end of this frame
    bindTheClientsAddress();
  }

  /// Before the session's first frame connects: the scene's transport sends from the asked address.
  void bindTheClientsAddress() {
    if (options_.localAddress.empty() || !isClient() || !isDirect()) return;
    NetworkManager* net = sessionManagerOf(game_);
    // The cast gives null for a missing transport or one of another type, and the address is then
    // left unset.
    if (auto* udp = net ? dynamic_cast<UdpTransport*>(net->transport()) : nullptr) udp->setLocalAddress(options_.localAddress);
  }

  bool sessionRuns() {
    NetworkManager* net = sessionManagerOf(game_);
    if (!net) return false;
    // Being connected is not enough for a client: addRiders() uses its bike without a further
    // check.
    if (isClient()) return net->isConnectedClient() && MotoController::Owner(game_);
    if (isDirect()) return net->isHost() && (!script_ || MotoController::Owner(game_));
    // Hosting from the moment clients can reach the host: its relay binding answered.
    NexoRelay* relay = session();
    const auto* link = dynamic_cast<const RelayTransport*>(net->transport());
    return net->isHost() && relay && !relay->lobby.id.empty() && link && link->relayState() == RelayLink::State::Bound &&
           (!script_ || MotoController::Owner(game_));
  }

  bool waitForSession() {
    // False stands for a timeout, a stop or a return to the menu; run() asks for the last two
    // again to tell them apart.
    return frameUntil([&] { return stop_ || onMenu() || sessionRuns(); }, kStartSeconds) && !stop_ && !onMenu();
  }

  void announce() {
    const services::LobbyRecord& lobby = session()->lobby;
    if (isDirect() && isClient())
      out_ << fmt::format("Joined {}:{}", options_.directAddress, options_.directPort) << std::endl;
    else if (isDirect())
      out_ << fmt::format("Hosting on the local network at port {}", options_.directPort) << std::endl;
    else if (isClient())
      out_ << fmt::format("Joined \"{}\": lobby {}", shownText(lobby.name, kShownLobbyName), lobby.id) << std::endl;
    else
      out_ << fmt::format("Hosting \"{}\": lobby {} for {} players", shownText(lobby.name, kShownLobbyName), lobby.id,
                          lobby.maxPlayers)
           << std::endl;
  }

  void addRiders() {
    if (options_.bots <= 0) return;
    const CityPlan plan(loadCityLayout(cityLayoutPath(), game_.log()).grid);
    // For a client, any positive number of bots means just one autopilot, on its own bike.
    if (isClient()) {
      // A client rides its own bike; its route is its own pick, so clients spread over the city.
      addAutopilot(*MotoController::Owner(game_), botRoute(plan, game_.random().range(0, kClientRoutes)));
      return;
    }
    const std::vector<std::string> templates = playableBikeTemplates();
    for (int i = 0; i < options_.bots && !templates.empty(); ++i) {
      // The same index picks the route, the start on it and the template, so the bots differ in
      // all three.
      const std::vector<Vec2> route = botRoute(plan, i);
      MotoController* bot = spawnBotBike(game_, templates[static_cast<size_t>(i) % templates.size()], i, route);
      // A bot that cannot be spawned ends the loop; the session goes on with those already riding.
      if (!bot) break;
      addAutopilot(*bot, route);
    }
  }

  void ride() {
    const Clock::time_point begun = Clock::now();
    while (!stop_ && !onMenu()) {
      const double t = secondsSince(begun);
      // A length of 0 sets no limit, and the ride then goes on until a stop or the menu.
      if (options_.seconds > 0 && t >= options_.seconds) break;
      // Events are played before the frame so that it already sees them. Their times are real
      // seconds since the ride began, so the frame an event falls on can differ between runs.
      player_.playDue(t);
      frame();
      if (!isClient()) reportLoad();
    }
  }

  void reportLoad() {
    NetworkManager* net = sessionManagerOf(game_);
    if (!net || !net->transport()) return;
    int remote = 0;
    // The host owns its own bike and its bots, so what remains are the bikes of connected players.
    for (MotoController* bike : game_.findAll<MotoController>()) remote += bike->isOwner() ? 0 : 1;
    // The clock's starting point does not matter, because HostLoad only takes differences between
    // these values.
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (std::optional<std::string> line = load_.lineWhenDue(now, net->transport()->stats(), remote))
      out_ << *line << std::endl;
  }

  // What the play screen's "Sair" does.
  void leave() {
    out_ << "Leaving the session" << std::endl;
    if (NexoRelay* relay = session()) relay->DestroyThis();
    // Leaving takes effect over the following frames, so the game must keep running until the menu
    // scene is current.
    if (!frameUntil([&] { return onMenu(); }, kLeaveSeconds)) out_ << "The menu did not come after leaving" << std::endl;
  }

  int endOnMenu(int code) {
    // Read before the menu runs its frames below, in case showing the message changes what is
    // stored.
    const std::string stored = read(prefsOf(game_), kError);
    if (stored.empty()) out_ << "Back on the menu" << std::endl;
    else out_ << "Back on the menu; \"error\" held: " << stored << std::endl;
    // At the usual pace this is about half a second, in which the menu's objects can start and
    // fill in their texts.
    for (int i = 0; i < kMenuFrames; ++i) frame();
    for (DinheiroCarteira* wallet : game_.findAll<DinheiroCarteira>()) {
      GameObject* box = wallet->errorBox.get();
      // Only a box that is switched on is reported, since a hidden one may still hold text the
      // player does not see.
      if (box && box->activeSelf() && wallet->errorText) out_ << "Menu shows: " << wallet->errorText->text << std::endl;
    }
    return code;
  }

  Game& game_;
  const OnlineRideOptions& options_;
  // Must stay declared before player_, which takes its events from here when it is initialised.
  std::optional<RideScript> script_;
  // Atomic because it can be set from outside while the ride runs; the loops read it between
  // frames.
  const std::atomic<bool>& stop_;
  std::ostream& out_;
  ScriptPlayer player_;
  SessionWatch watch_;
  HostLoad load_;
  std::string lobbyId_;
  // The default value lies in the past and means that no frame has run, so the first frame starts
  // without sleeping.
  Clock::time_point lastFrame_{}, nextFrame_{};
};

}  // namespace

int runOnlineRide(Game& game, const OnlineRideOptions& options, const std::atomic<bool>& stop, std::ostream& out) {
  std::optional<RideScript> script;
  if (!options.script.empty()) {
    RideScriptResult loaded = loadRideScript(options.script);
    if (!loaded.ok()) {
      out << "Ride script error: " << loaded.error << std::endl;
      return kUnusable;
    }
    script = std::move(loaded.script);
    // Checked before the ride starts, so a wrong bike number is reported without signing in or
    // opening a session.
    if (script->bike >= bikeTemplateCount()) {
      out << fmt::format("Ride script error: {}: there is no bike {} (bikes 0 to {})", options.script.string(),
                         script->bike, bikeTemplateCount() - 1)
          << std::endl;
      return kUnusable;
    }
  }
  return OnlineRide(game, options, std::move(script), stop, out).run();
}

}  // namespace rl

// The game executable: a window on the play scene by default, a headless
// ride without a display or on request, and the `prefs` tool.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "apps/embedded_services/embedded_services.h"
#include "apps/rodalivre/app_options.h"
#include "apps/rodalivre/game_setup.h"
#include "apps/rodalivre/headless_play.h"
#include "engine/prefs/prefs_cli.h"
#include "engine/services/services_endpoint.h"
#include "engine/window/run_loop.h"
#include "engine/net/utf8.h"
#include "engine/window/window.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/preference_keys.h"
#include "game/menus/game_prefs.h"
#include "game/ride/ride_length.h"
#include "game/session/lobby_name_rule.h"
#include "game/session/online_services.h"
#include "server/app/service_host.h"

namespace {

using rl::AppOptions;

/// Every command line the game cannot use ends the run with this status (the
/// README's table of exit codes lists it with the others).
constexpr int kBadCommandLine = 2;
constexpr int kMaxBots = 64;
constexpr int kMaxFrames = 1000000;
constexpr int kMaxLobbyPlayers = 64;
/// What the replicated name holds.
constexpr size_t kMaxRiderNameBytes = 29;

/// A length of time (`what` names it): finite, above 0, at most a day. Checked on
/// the text, so "nan" and "1e308" are refused.
CLI::Validator secondsUpToADay(const char* what) {
  return CLI::Validator(
      [what](std::string& text) -> std::string {
        char* end = nullptr;
        const double seconds = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0' || !rl::isRideLength(seconds))
          return fmt::format("{} more than 0 and at most {:.0f} seconds (24 h), not {}", what, rl::kMaxRideSeconds,
                             text.substr(0, 40));
        return {};
      },
      "SECONDS");
}

/// Parses the command line; a refused one prints why and the way to the help.
std::optional<int> parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "rodalivre: " << e.what() << "\nRun rodalivre --help for the options.\n";
    return kBadCommandLine;
  }
  return std::nullopt;
}

/// A lobby name the menu's host form would accept.
CLI::Validator lobbyName() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (rl::lobbyNameAccepted(text + std::string(rl::kInputEndMarker))) return {};
        return "a lobby name is 1 to 11 letters, digits or _ (no spaces or accents)";
      },
      "NAME");
}

/// Other players see the rider's name: it must be valid UTF-8 and fit the name plate.
CLI::Validator riderName() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (!text.empty() && text.size() <= kMaxRiderNameBytes && rl::utf8::isValid(text)) return {};
        return fmt::format("a rider's name is 1 to {} bytes of UTF-8", kMaxRiderNameBytes);
      },
      "NAME");
}

/// "ADDRESS:PORT" of a local-network host, as the menu's direct-connect entry takes them.
CLI::Validator directHost() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (rl::directHostOf(text)) return {};
        return "a host is ADDRESS:PORT (a name or an IPv4 address, and a port from 1 to 65535)";
      },
      "ADDRESS:PORT");
}

void describeOnlineOptions(CLI::App& app, AppOptions& o) {
  auto* host = app.add_flag("--host", o.host,
                            "With --headless: host an online session listed in the lobby service until stopped "
                            "(SIGINT or SIGTERM), riding nothing unless --ride or --bots");
  auto* join = app.add_option("--join", o.join, "With --headless: join the listed lobby with this name or id");
  auto* connect = app.add_option("--connect", o.connect,
                                 "With --headless: join the local-network host at ADDRESS:PORT (no online services)")
                      ->check(directHost());
  app.add_option("--local-address", o.localAddress,
                 "With --connect: send from this IPv4 address of this machine (loopback riders each take their own)")
      ->check(CLI::ValidIPV4)
      ->needs(connect);
  host->excludes(join);
  host->excludes(connect);
  join->excludes(connect);
  app.add_option("--direct-port", o.directPort, "With --host: host on the local network at this UDP port instead")
      ->check(CLI::Range(1, 65535))
      ->needs(host);
  app.add_option("--lobby-name", o.lobbyName, "Name of the hosted lobby")->check(lobbyName())->needs(host);
  app.add_option("--max-players", o.maxPlayers, "Players the hosted lobby takes, the host included")
      ->check(CLI::Range(1, kMaxLobbyPlayers))
      ->needs(host);
  app.add_option("--name", o.playerName, "The rider's name other players see (stored as the player's name)")
      ->check(riderName());
  app.add_option("--services", o.servicesUrl, "Base address of the online services for this run (http://HOST:PORT)");
  app.add_option("--load-every", o.loadEvery, "A host's load line every so many seconds")
      ->check(secondsUpToADay("the time between load lines is"));
}

void describeOptions(CLI::App& app, AppOptions& o) {
  app.add_flag("--headless", o.headless, "Run without a window: a short bot ride (or the --ride script), then a summary");
  app.add_flag("--solo", o.solo, "Ride at once (solo) instead of starting at the loading screen and the menu");
  app.add_flag("--menu", o.menu, "Start at the loading screen and the menu (the default)");
  app.add_option("--prefs", o.prefsPath, "Preference file to use instead of the usual one");
  auto* shot = app.add_option("--screenshot", o.screenshot, "Write the last rendered frame to this PNG");
  auto* frames = app.add_option("--frames", o.frames, "Render this many frames, then quit")->check(CLI::Range(1, kMaxFrames));
  shot->needs(frames);
  app.add_option("--ride", o.ride, "Ride script (JSON) to play headless")->check(CLI::ExistingFile);
  app.add_option("--telemetry", o.telemetry, "Where a ride writes its telemetry (JSON lines)");
  app.add_option("--bots", o.bots, "Bots that ride alongside, headless")->check(CLI::Range(0, kMaxBots));
  app.add_option("--seconds", o.seconds, "Length of a headless run, at most 86400 (24 h)")
      ->check(secondsUpToADay("a ride lasts"));
  app.add_option("--audio-out", o.audioOut, "Headless runs: record the game's sound to this WAV file");
  app.add_option("--bike", o.bike, "Bike id to ride (stored as the chosen bike)")
      ->check(CLI::Range(0, rl::bikeTemplateCount() - 1));
  describeOnlineOptions(app, o);
}

// `prefs` takes its own words; they are handed over untouched, with a
// `--prefs PATH` given before the subcommand carried along.
std::vector<std::string> prefsCommandWords(const CLI::App& prefs, const AppOptions& o) {
  std::vector<std::string> words{"prefs"};
  for (const std::string& w : prefs.remaining()) words.push_back(w);
  if (o.prefsPath) {
    words.push_back("--prefs");
    words.push_back(o.prefsPath->string());
  }
  return words;
}

/// Hosting and joining need the online services: the menu starts them in this
/// process when the configured address is this machine's and nothing answers.
std::unique_ptr<rl::EmbeddedServices> servicesForTheMenu(rl::Game& game) {
  const std::string url = rl::services::endpointFromPrefs(rl::prefsOf(game)).signinUrl;
  rl::EmbeddedServices::Outcome outcome{};
  auto embedded = rl::EmbeddedServices::startIfNothingAnswers(url, rl::server::defaultServiceDataDir(), &outcome);
  if (outcome == rl::EmbeddedServices::Outcome::Started)
    game.log().info("Online services started in this game at {}", url);
  else if (outcome == rl::EmbeddedServices::Outcome::CannotStart)
    game.log().error("Nothing answers as the online services at {} and they cannot start here", url);
  return embedded;
}

int runWithWindow(rl::Game& game, const AppOptions& o) {
  std::unique_ptr<rl::EmbeddedServices> services;
  if (!o.solo) {
    services = servicesForTheMenu(game);
    // A bike named on the command line is the chosen one whichever way the ride begins.
    rl::storeChosenBike(game, o);
    game.scenes().load(rl::kLoadingScene);
  } else {
    rl::startSoloRide(game, o);
  }
  rl::RunOptions run;
  run.frames = o.frames;
  run.screenshotPath = o.screenshot;
  return rl::runWindowed(game, run);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Roda Livre: ride a motorcycle through the city"};
  AppOptions options;
  describeOptions(app, options);
  CLI::App* prefs = app.add_subcommand("prefs", "See or change stored preferences: list | get KEY | set KEY --int|--float|--text VALUE");
  prefs->allow_extras();
  prefs->prefix_command();
  if (std::optional<int> refused = parse(app, argc, argv)) return *refused;

  if (prefs->parsed())
    return rl::runPrefsCommand(prefsCommandWords(*prefs, options), std::cout, std::cerr,
                               rl::preferenceDefaults(rl::bikeTemplateCount()));

  // Without a display a window cannot open, and a short bot ride stands in
  // for it (a screenshot cannot, so that run fails in the window layer). A
  // headless run with nothing to ride is a bot ride too.
  const bool wantsWindow = !options.headless && !options.scriptedRide() && !options.online();
  const bool fallBackToHeadless = wantsWindow && !rl::displayAvailable() && options.screenshot.empty();
  if (fallBackToHeadless)
    std::cout << "No display found: running headless with a bot ride instead of opening a window\n";
  const bool headless = !wantsWindow || fallBackToHeadless;
  if (headless && !options.scriptedRide() && !options.online()) options.bots = 1;

  if (options.online() && !options.headless) {
    std::cerr << "rodalivre: --host and --join run headless: add --headless\nRun rodalivre --help for the options.\n";
    return kBadCommandLine;
  }
  auto game = rl::makeGame(options, headless);
  if (options.playerName) write(rl::prefsOf(*game), rl::kPlayerName, *options.playerName);
  // Destroyed before the game: its calls complete on the game's main thread.
  rl::OnlineServices online(*game, options.servicesUrl.empty()
                                       ? rl::services::endpointFromPrefs(rl::prefsOf(*game))
                                       : rl::services::ServicesEndpoint::at(options.servicesUrl));
  if (options.online()) return rl::playOnline(*game, options, std::cout);
  if (headless) return rl::playHeadless(*game, options, std::cout);
  return runWithWindow(*game, options);
}

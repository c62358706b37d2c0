/*
 * Wires the lobby service into a service process. addOptions() binds the command-line options
 * directly to the module's settings, so they have to be parsed before start(), which opens the
 * store and builds a RunningLobby from them. That object registers the routes and then runs one
 * thread that calls the service's sweep at a fixed interval, until stop() sets a flag under the
 * mutex, wakes the thread and joins it.
 */
#include "server/lobby/lobby_module.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "server/app/service_host.h"
#include "server/lobby/lobby_service.h"

namespace rl::lobby {

namespace {

/// The store, the routes' service and the sweep that deletes silent lobbies.
class RunningLobby final : public server::RunningService {
 public:
  RunningLobby(std::unique_ptr<LobbyStore> store, server::ServiceEnvironment& env, const LobbySettings& settings)
      : store_(std::move(store)),
        service_(*store_, env.tokens, ContinuationTokens(env.key.derive("lobby continuation tokens")), settings,
                 env.metrics, env.log),
        sweepEvery_(settings.sweepEvery),
        log_(env.log) {
    service_.addRoutes(env.router);
    // Started in the constructor's body, when the mutex, the condition variable and the flag the
    // thread uses are already built.
    sweeper_ = std::thread([this] { sweepUntilStopped(); });
  }
  // Destroying a std::thread that is still joinable terminates the process, so the destructor
  // stops it even if nobody called stop().
  ~RunningLobby() override { stop(); }

  bool ready() const override { return store_->reachable(); }

  void stop() override {
    {
      std::lock_guard lock(mutex_);
      // A later call, such as the destructor's after an explicit stop(), ends here; joining the
      // thread a second time would throw.
      if (stopping_) return;
      stopping_ = true;
    }
    wake_.notify_all();
    // Joined without holding the mutex, which the sweeper needs to leave its wait. A sweep already
    // under way is waited for.
    sweeper_.join();
  }

 private:
  void sweepUntilStopped() {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value: false after a full interval, which leads to a sweep,
    // and true once stopping. The first sweep therefore comes one interval after the start.
    while (!wake_.wait_for(lock, sweepEvery_, [this] { return stopping_; })) {
      // Sweeping unlocked lets stop() set the flag meanwhile; the predicate sees it before the
      // next wait.
      lock.unlock();
      try {
        service_.sweep();
      } catch (const std::exception& e) {
        // An exception leaving the thread's function would terminate the process, so a failed
        // sweep is logged and the next interval tries again.
        log_->error("msg=\"sweep failed\" reason=\"{}\"", e.what());
      }
      lock.lock();
    }
  }

  // Declared before service_, which is built from *store_, so that the store is constructed first
  // and destroyed after it.
  std::unique_ptr<LobbyStore> store_;
  LobbyService service_;
  std::chrono::seconds sweepEvery_;
  std::shared_ptr<spdlog::logger> log_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread sweeper_;
};

}  // namespace

std::string LobbyModule::description() const {
  return "Lobby service: create, join, list and keep alive the lobbies players host";
}

void LobbyModule::addOptions(CLI::App& c) {
  LobbySettings& s = settings;
  LobbyLimits& l = s.limits;
  c.add_option("--store", s.store,
               "Lobby store: a SQLite file path, or postgresql://user@host/db to share one store between "
               "instances (default: <data dir>/lobbies.sqlite)")
      ->envname("RL_LOBBY_STORE");
  c.add_option("--max-name-bytes", l.maxNameBytes, "Longest lobby name, in bytes")->capture_default_str();
  c.add_option("--max-data-key-bytes", l.maxKeyBytes, "Longest data key, in bytes")->capture_default_str();
  c.add_option("--max-data-value-bytes", l.maxValueBytes, "Longest data value, in bytes")->capture_default_str();
  c.add_option("--max-data-entries", l.maxDataEntries, "Data entries per lobby")->capture_default_str();
  c.add_option("--max-filters", l.maxFilters, "Filters per query")->capture_default_str();
  c.add_option("--max-players-per-lobby", l.maxPlayersPerLobby, "Largest maximum number of players of a lobby")
      ->capture_default_str();
  c.add_option("--max-lobbies-per-player", l.maxLobbiesPerPlayer, "Lobbies one player may belong to at once")
      ->capture_default_str();
  c.add_option("--page-size", l.defaultPageSize, "Lobbies per page when a query names no count")
      ->capture_default_str();
  c.add_option("--max-page-size", l.maxPageSize, "Most lobbies a query may ask for per page")->capture_default_str();
  server::addSecondsOption(c, "--listed-for-seconds", s.listedFor, "A lobby without a heartbeat for this long is not listed");
  server::addSecondsOption(c, "--deleted-after-seconds", s.deletedAfter,
                     "A lobby without a heartbeat for this long is deleted");
  server::addSecondsOption(c, "--sweep-seconds", s.sweepEvery, "How often silent lobbies are looked for");
  server::addRateOptions(c, "player-", s.perPlayer, "one player");
  server::addRateOptions(c, "address-", s.perAddress, "one address");
}

std::unique_ptr<server::RunningService> LobbyModule::start(server::ServiceEnvironment& env) {
  const std::string location =
      settings.store.empty() ? (server::defaultServiceDataDir() / "lobbies.sqlite").string() : settings.store;
  auto store = openLobbyStore(location);
  // rfind from position 0 is a prefix test; the result only chooses the word in the log line.
  const bool shared = location.rfind("postgres", 0) == 0;
  env.log->info("msg=\"lobby store open\" kind={}", shared ? "postgresql" : "sqlite");
  return std::make_unique<RunningLobby>(std::move(store), env, settings);
}

}  // namespace rl::lobby

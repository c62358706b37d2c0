#pragma once
// One service (sign-in, lobby, relay) as a part of a service process.
//
// A process (ServiceHost) runs one or more modules behind one HTTP server. A
// module binds its settings to the command line in addOptions() — the settings
// live in the module, so a process started from code (the game, tests) sets
// them directly instead — and start() registers its routes, starts whatever
// it runs beside them (a UDP relay node, an expiry sweep) and returns the
// running service, which the host stops after the HTTP server has finished
// the requests in flight.
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>

#include "server/auth/access_token.h"
#include "server/auth/signing_key.h"
#include "server/http/metrics.h"
#include "server/http/router.h"

namespace CLI { class App; }
namespace spdlog { class logger; }

namespace rl::server {

/// What a starting module is given. Everything outlives the running service.
struct ServiceEnvironment {
  http::Router& router;              ///< register routes here, only inside start()
  http::Metrics& metrics;            ///< the process's /metrics
  const auth::SigningKey& key;       ///< issues tokens; derive() for other secrets
  const auth::TokenVerifier& tokens; ///< checks the bearer tokens of requests
  boost::asio::io_context& io;       ///< the HTTP server's event loop, running while the service runs
  std::shared_ptr<spdlog::logger> log;
};

class RunningService {
 public:
  virtual ~RunningService() = default;
  /// Whether the service can answer now (its store reachable, say); /readyz reports it.
  virtual bool ready() const { return true; }
  /// Ends background work and flushes; called once, after the HTTP server stopped.
  virtual void stop() {}
};

class ServiceModule {
 public:
  virtual ~ServiceModule() = default;
  /// "signin", "lobby", "relay": the sub-command word and the log name.
  virtual std::string name() const = 0;
  /// One line for --help.
  virtual std::string description() const = 0;
  /// Adds the module's settings, with their defaults shown in --help.
  virtual void addOptions(CLI::App& command) = 0;
  /// Throws std::exception when the service cannot start (its store cannot be opened, say).
  virtual std::unique_ptr<RunningService> start(ServiceEnvironment& env) = 0;
};

}  // namespace rl::server

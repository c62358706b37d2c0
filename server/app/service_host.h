#pragma once
// A service process: one HTTP server, the signing key, the operations
// endpoints and the modules that run in it.
//
// Operations routes: GET /healthz (the process answers), GET /readyz (every
// module is ready; 503 otherwise), GET /metrics (Prometheus text format).
// The `rodalivre-services` program and the game's in-process services both
// run their modules through this class.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/app/service_module.h"
#include "server/http/http_server.h"
#include "server/http/rate_limiter.h"

namespace rl::server {

struct HostSettings {
  std::string listenAddress = "127.0.0.1";
  uint16_t port = 7780;  ///< 0 picks a free port (tests)
  /// The signing key: seedHex (64 hex digits) when given, else the key file (created on first start).
  std::string keySeedHex;
  std::filesystem::path keyFile;
  http::HttpServerSettings http;
  std::chrono::milliseconds shutdownGrace{5000};
};

/// $XDG_DATA_HOME/rodalivre/services (or ~/.local/share/rodalivre/services):
/// where a default key file and store live.
std::filesystem::path defaultServiceDataDir();
/// Adds the host's settings (listen address, port, key, HTTP limits) to a sub-command.
void addHostOptions(CLI::App& command, HostSettings& settings);
/// A duration option in whole positive seconds, its default shown in --help.
void addSecondsOption(CLI::App& command, const std::string& name, std::chrono::seconds& value,
                      const std::string& help);
/// "--<prefix>rate" and "--<prefix>burst" for one token bucket; `who` completes the help
/// ("Requests per second one player may make on average").
void addRateOptions(CLI::App& command, const std::string& prefix, http::RateLimit& limit, const std::string& who);

class ServiceHost {
 public:
  /// `log` receives the structured lines of every module; null makes one on standard error.
  explicit ServiceHost(HostSettings settings, std::shared_ptr<spdlog::logger> log = nullptr);
  ~ServiceHost();
  ServiceHost(const ServiceHost&) = delete;
  ServiceHost& operator=(const ServiceHost&) = delete;

  void add(std::shared_ptr<ServiceModule> module);
  /// Loads the key, starts every module and then the HTTP server; returns the
  /// bound port. Throws when something cannot start (nothing keeps running then).
  uint16_t start();
  /// Graceful: the HTTP server finishes what is in flight, then the modules stop in reverse order.
  void stop();

  uint16_t port() const;
  /// Every (method, pattern) served, once started.
  std::vector<std::pair<std::string, std::string>> routes() const { return router_.routes(); }
  http::Metrics& metrics() { return metrics_; }
  const std::shared_ptr<spdlog::logger>& log() const { return log_; }

 private:
  void addOperationsRoutes();
  bool ready() const;

  HostSettings settings_;
  std::shared_ptr<spdlog::logger> log_;
  http::Metrics metrics_;
  http::Router router_;
  std::optional<http::Dispatcher> dispatcher_;
  std::unique_ptr<http::HttpServer> server_;
  std::optional<auth::SigningKey> key_;
  std::optional<auth::TokenVerifier> verifier_;
  std::vector<std::shared_ptr<ServiceModule>> modules_;
  std::vector<std::unique_ptr<RunningService>> running_;
};

/// The logger the services write structured lines with (standard error).
std::shared_ptr<spdlog::logger> makeServiceLogger(const std::string& name);

}  // namespace rl::server

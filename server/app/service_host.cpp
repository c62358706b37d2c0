/*
 * Binds a host's settings to command-line options and runs the host's life cycle. start() makes
 * the key, verifier, dispatcher and HTTP server in that order, because the environment given to
 * the modules refers to them, then starts the modules and opens the port last. stop() quiets the
 * server first, then ends the services, then destroys the server object. A non-null server_ marks
 * the host as started, and start(), stop() and port() all test it.
 */
#include "server/app/service_host.h"

#include <cstdlib>
#include <stdexcept>

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace rl::server {

std::filesystem::path defaultServiceDataDir() {
  // A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME falls through to
  // HOME instead of giving a relative path.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return std::filesystem::path(data) / "rodalivre" / "services";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "rodalivre" / "services";
  return std::filesystem::current_path() / "rodalivre-services";
}

// The logger is not put in spdlog's registry, so making a second one with the same name causes no
// clash.
std::shared_ptr<spdlog::logger> makeServiceLogger(const std::string& name) {
  auto logger = std::make_shared<spdlog::logger>(name, std::make_shared<spdlog::sinks::stderr_sink_mt>());
  logger->set_pattern("%Y-%m-%dT%H:%M:%S.%e%z level=%l service=%n %v");
  return logger;
}

// The options write straight into s, so it must stay in place until parsing is done. Values
// already in s are what --help shows as defaults.
void addHostOptions(CLI::App& command, HostSettings& s) {
  command.add_option("--listen", s.listenAddress, "Address the HTTP API listens on (0.0.0.0 for every interface)")
      ->envname("RL_SERVICES_LISTEN")->capture_default_str();
  command.add_option("--port", s.port, "HTTP port (0 picks a free one and logs it)")
      ->envname("RL_SERVICES_PORT")->capture_default_str();
  command.add_option("--key-file", s.keyFile,
                     "Signing key file; created with mode 0600 on first start. Every instance that must accept "
                     "the others' tokens shares it (default: <data dir>/signing.key)")
      ->envname("RL_SERVICES_KEY_FILE");
  // Without capture_default_str() a seed already in the settings is not printed by --help.
  command.add_option("--key-seed", s.keySeedHex, "Signing key seed (64 hex digits) instead of the key file")
      ->envname("RL_SERVICES_KEY_SEED");
  command.add_option("--max-body-bytes", s.http.maxBodyBytes, "Largest request body accepted (413 beyond it)")
      ->envname("RL_SERVICES_MAX_BODY_BYTES")->capture_default_str();
  command.add_option("--max-header-bytes", s.http.maxHeaderBytes, "Largest request header block accepted (431)")
      ->capture_default_str();
  command.add_option("--max-connections", s.http.maxConnections, "Connections served at once")
      ->capture_default_str();
  command.add_option("--max-connections-per-address", s.http.maxConnectionsPerAddress,
                     "Connections served at once from one address (IPv6: one /64)")
      ->capture_default_str();
  command.add_option("--threads", s.http.threads, "Threads answering requests")->capture_default_str();
  command.add_option_function<int>(
             "--read-timeout-ms", [&s](int ms) { s.http.readTimeout = std::chrono::milliseconds(ms); },
             "Time a connection may take to send a whole request, and may stay idle between requests")
      ->default_str(std::to_string(s.http.readTimeout.count()))
      ->check(CLI::PositiveNumber);
}

// value is captured by reference and set only when the option is given; default_str() is just the
// help text. 90 becomes 90 s, while 0 and -5 fail the check.
void addSecondsOption(CLI::App& command, const std::string& name, std::chrono::seconds& value,
                      const std::string& help) {
  command.add_option_function<long>(name, [&value](long v) { value = std::chrono::seconds(v); }, help)
      ->default_str(std::to_string(value.count()))
      ->check(CLI::PositiveNumber);
}

// prefix carries its own trailing dash: "guest-" gives --guest-rate and --guest-burst, an empty
// one gives --rate and --burst.
void addRateOptions(CLI::App& command, const std::string& prefix, http::RateLimit& limit, const std::string& who) {
  command.add_option("--" + prefix + "rate", limit.perSecond, "Requests per second " + who + " may make on average")
      ->capture_default_str();
  command.add_option("--" + prefix + "burst", limit.burst, "Requests " + who + " may make at once (then 429)")
      ->capture_default_str();
}

ServiceHost::ServiceHost(HostSettings settings, std::shared_ptr<spdlog::logger> log)
    : settings_(std::move(settings)), log_(log ? std::move(log) : makeServiceLogger("services")) {}

ServiceHost::~ServiceHost() { stop(); }

void ServiceHost::add(std::shared_ptr<ServiceModule> module) { modules_.push_back(std::move(module)); }

// Runs on HTTP threads without a lock. running_ is filled before the port opens and cleared after
// the server's threads are joined, so it does not change while requests are answered.
bool ServiceHost::ready() const {
  for (const auto& service : running_)
    if (!service->ready()) return false;
  return true;
}

void ServiceHost::addOperationsRoutes() {
  router_.add("GET", "/healthz", [](http::Request&) { return http::Response::json(200, {{"status", "ok"}}); });
  router_.add("GET", "/readyz", [this](http::Request&) {
    const bool ok = ready();
    return http::Response::json(ok ? 200 : 503, {{"status", ok ? "ready" : "not ready"}});
  });
  router_.add("GET", "/metrics", [this](http::Request&) {
    return http::Response::text(200, metrics_.render(), "text/plain; version=0.0.4; charset=utf-8");
  });
}

uint16_t ServiceHost::start() {
  if (server_) throw std::logic_error("service host started twice");
  if (!settings_.keySeedHex.empty()) {
    key_.emplace(auth::SigningKey::fromSeedHex(settings_.keySeedHex));
  } else {
    const auto file = settings_.keyFile.empty() ? defaultServiceDataDir() / "signing.key" : settings_.keyFile;
    key_.emplace(auth::SigningKey::loadOrCreate(file));
  }
  verifier_.emplace(key_->publicKey());
  addOperationsRoutes();
  dispatcher_.emplace(router_, metrics_, log_);
  server_ = std::make_unique<http::HttpServer>(*dispatcher_, settings_.http, log_);

  // env dies with this call, so a module keeps copies of the members it needs, not a reference to
  // env. Work put on io waits, as its threads start only in server_->start().
  ServiceEnvironment env{router_, metrics_, *key_, *verifier_, server_->io(), log_};
  try {
    for (const auto& module : modules_) running_.push_back(module->start(env));
    const uint16_t port = server_->start(settings_.listenAddress, settings_.port);
    std::string names;
    for (const auto& module : modules_) names += (names.empty() ? "" : ",") + module->name();
    log_->info("msg=\"listening\" address={} port={} services={}", settings_.listenAddress, port, names);
    return port;
  } catch (...) {
    // Stops the modules already in running_: if the third throws, the second and then the first
    // are stopped. The HTTP server's own stop does nothing when its threads never started.
    stop();
    throw;
  }
}

void ServiceHost::stop() {
  if (!server_) return;
  server_->stop(settings_.shutdownGrace);
  for (auto it = running_.rbegin(); it != running_.rend(); ++it) (*it)->stop();
  // Services go before the server because they may hold timers or sockets on its io_context.
  running_.clear();
  server_.reset();
  log_->info("msg=\"stopped\"");
}

uint16_t ServiceHost::port() const { return server_ ? server_->port() : 0; }

}  // namespace rl::server

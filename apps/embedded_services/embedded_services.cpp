/*
 * Parses a base address, probes it over HTTP and, when it is loopback and silent, builds a service
 * host there with its three modules and starts it. Each step that rules this out returns null and
 * gives the reason through the outcome. The object returned owns the running host and stops it on
 * destruction, so the caller keeps it for as long as the services are needed.
 */
#include "apps/embedded_services/embedded_services.h"

#include <curl/curl.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <optional>
#include <regex>

#include "server/app/service_host.h"
#include "server/lobby/lobby_module.h"
#include "server/relay/relay_module.h"
#include "server/signin/signin_module.h"

namespace rl {
namespace {

// libcurl takes a return other than the number of bytes offered as a write error, so the full size
// is claimed; without a callback the body would go to standard output.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

/// The services' log lines go to a file beside the store, not to the game's terminal.
std::shared_ptr<spdlog::logger> fileLogger(const std::filesystem::path& dataDir) {
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>((dataDir / "services.log").string());
    auto logger = std::make_shared<spdlog::logger>("services", sink);
    logger->set_pattern("%Y-%m-%dT%H:%M:%S.%e%z level=%l service=%n %v");
    logger->flush_on(spdlog::level::info);
    return logger;
  } catch (const spdlog::spdlog_ex&) {
    // Opening the file throws when the folder is missing or not writable; the services then still
    // get a logger.
    return server::makeServiceLogger("services");
  }
}

}  // namespace

bool servicesAnswer(const std::string& baseUrl, long timeoutMs) {
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  const std::string url = baseUrl + "/healthz";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its timeouts, since those would act on the whole process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
  // Stays 0 when the transfer fails, so a refused connection, a timeout and a status such as 503
  // all come out as false.
  long status = 0;
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  return status == 200;
}

std::optional<LocalAddress> localAddressOf(const std::string& baseUrl) {
  // The whole address must match, so a path after the port is refused. Group 2 holds at most five
  // digits, which keeps std::stoi within range.
  static const std::regex form(R"(^http://(127\.0\.0\.1|localhost|\[::1\])(?::(\d{1,5}))?/?$)", std::regex::icase);
  std::smatch m;
  if (!std::regex_match(baseUrl, m, form)) return std::nullopt;
  LocalAddress a;
  a.host = m[1].str() == "[::1]" ? "::1" : m[1].str() == "localhost" ? "127.0.0.1" : m[1].str();
  if (m[2].matched) {
    const int port = std::stoi(m[2].str());
    // The pattern lets through 0 and 99999; they are refused here, before the cast to 16 bits
    // could wrap them.
    if (port < 1 || port > 65535) return std::nullopt;
    a.port = static_cast<uint16_t>(port);
  }
  return a;
}

std::unique_ptr<EmbeddedServices> EmbeddedServices::startIfNothingAnswers(const std::string& baseUrl,
                                                                         const std::filesystem::path& dataDir,
                                                                         Outcome* outcome, long probeMs) {
  Outcome ignored;
  Outcome& result = outcome ? *outcome : ignored;
  const std::optional<LocalAddress> local = localAddressOf(baseUrl);
  if (!local) {
    result = Outcome::NotLocal;
    return nullptr;
  }
  if (servicesAnswer(baseUrl, probeMs)) {
    result = Outcome::AlreadyThere;
    return nullptr;
  }
  std::error_code made;
  // The error_code overload reports failure without throwing.
  std::filesystem::create_directories(dataDir, made);
  server::HostSettings settings;
  settings.listenAddress = local->host;
  settings.port = local->port;
  settings.keyFile = dataDir / "signing.key";
  auto host = std::make_unique<server::ServiceHost>(settings, fileLogger(dataDir));
  host->add(std::make_shared<signin::SigninModule>());
  auto lobby = std::make_shared<lobby::LobbyModule>();
  lobby->settings.store = (dataDir / "lobbies.sqlite").string();
  host->add(lobby);
  auto relay = std::make_shared<relay::RelayModule>();
  // The relay has a listen address of its own, so it is given the loopback host too.
  relay->settings.listenAddress = local->host;
  host->add(relay);
  try {
    host->start();
  } catch (const std::exception& e) {
    host->log()->error("msg=\"cannot start in-process services\" reason=\"{}\"", e.what());
    result = Outcome::CannotStart;
    return nullptr;
  }
  result = Outcome::Started;
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<EmbeddedServices>(new EmbeddedServices(std::move(host)));
}

EmbeddedServices::EmbeddedServices(std::unique_ptr<server::ServiceHost> host) : host_(std::move(host)) {}

EmbeddedServices::~EmbeddedServices() {
  if (host_) host_->stop();
}

uint16_t EmbeddedServices::port() const { return host_->port(); }

}  // namespace rl

#pragma once
// The online services inside the game's own process, for a machine where
// nothing else provides them: hosting and joining then work on one machine with
// no set-up.
//
// The game talks to the services at one base address (a setting; the local
// machine by default). When that address is this machine's and nothing answers
// there, startIfNothingAnswers() runs sign-in, lobby and relay in this process
// on that very address (loopback only), with their signing key and SQLite store
// in the given data folder, so the game's clients need no other address. A
// remote address is never replaced: a game pointed at another machine's
// `rodalivre-services all` talks to it or fails.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace rl::server {
class ServiceHost;
}

namespace rl {

class EmbeddedServices {
 public:
  enum class Outcome {
    Started,        // nothing answered; the services now run in this process
    AlreadyThere,   // services answered at the address
    NotLocal,       // the address is another machine's: nothing to start
    CannotStart,    // nothing answered and they could not start here (the port is taken, say)
  };

  /// `baseUrl` is "http://host:port"; `dataDir` holds the key and the store.
  /// Probing takes at most `probeMs` (a refused connection on loopback returns at once).
  static std::unique_ptr<EmbeddedServices> startIfNothingAnswers(const std::string& baseUrl,
                                                                 const std::filesystem::path& dataDir,
                                                                 Outcome* outcome = nullptr, long probeMs = 500);
  ~EmbeddedServices();
  EmbeddedServices(const EmbeddedServices&) = delete;
  EmbeddedServices& operator=(const EmbeddedServices&) = delete;

  uint16_t port() const;

 private:
  explicit EmbeddedServices(std::unique_ptr<server::ServiceHost> host);
  std::unique_ptr<server::ServiceHost> host_;
};

/// Whether GET <baseUrl>/healthz answers 200 within `timeoutMs`.
bool servicesAnswer(const std::string& baseUrl, long timeoutMs);
/// The host and port of a "http://host:port" address, when the host is this
/// machine's loopback ("127.0.0.1", "localhost", "[::1]"); port 80 when none is given.
struct LocalAddress {
  std::string host;
  uint16_t port = 80;
};
std::optional<LocalAddress> localAddressOf(const std::string& baseUrl);

}  // namespace rl

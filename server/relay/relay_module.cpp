/*
 * Turns command-line options into relay settings and starts the relay service from them.
 * addOptions binds the options to the module's own settings, so parsing has to be finished before
 * start passes those settings on. start derives the node's secret from the process's key and
 * builds a RunningRelay, whose RelayService opens the UDP port before its routes go onto the
 * process's router. From then on the RunningRelay owns the service, and stop ends the node's
 * thread.
 */
#include "server/relay/relay_module.h"

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "server/relay/relay_service.h"

namespace rl::relay {
namespace {

// Splits at the last colon, so "relay-a:7000" gives host "relay-a" and port 7000, and colons
// inside the host stay with the host. The text must have passed validPeerNode: without a number
// after the colon std::stoi throws.
NodeAddress peerNode(const std::string& text) {
  const size_t colon = text.rfind(':');
  return {text.substr(0, colon), static_cast<uint16_t>(std::stoi(text.substr(colon + 1)))};
}

// Follows CLI11's convention for checks: an empty string accepts the value, and other text is the
// error shown.
std::string validPeerNode(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return "expected HOST:PORT";
  const std::string port = text.substr(colon + 1);
  // The order matters: at most five digits and nothing else reach std::stoi, so it can neither
  // throw nor overflow. "70000" gets that far and fails the range; "+80" already fails the digit
  // test.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(port) < 1 || std::stoi(port) > 65535)
    return "expected a port from 1 to 65535 after the colon";
  return {};
}

class RunningRelay final : public server::RunningService {
 public:
  RunningRelay(const Key& secret, const RelaySettings& settings, server::ServiceEnvironment& env)
      : service_(secret, settings, env.tokens, env.metrics, env.log) {
    // Reached only when service_ was built; if the UDP port cannot be bound, its constructor
    // throws and no route is added. The handlers point into service_, so they may run only while
    // this object exists.
    service_.addRoutes(env.router);
  }
  void stop() override { service_.stop(); }

 private:
  RelayService service_;
};

}  // namespace

std::string RelayModule::description() const {
  return "Relay service: allocations and join codes (HTTP) and the sealed datagram relay (UDP)";
}

void RelayModule::addOptions(CLI::App& c) {
  // CLI11 keeps references to the bound fields and the lambdas refer to the same settings, so the
  // module must stay in place until parsing is done.
  RelaySettings& s = settings;
  AllocationRegistrySettings& a = s.allocations;
  c.add_option("--relay-listen", s.listenAddress, "Address the relay's UDP socket binds (0.0.0.0: every interface)")
      ->capture_default_str()
      ->envname("RL_RELAY_LISTEN");
  c.add_option("--relay-port", s.port, "UDP port of the relay (0: any free port; peers learn it from their endpoint data)")
      ->capture_default_str()
      ->envname("RL_RELAY_PORT");
  c.add_option("--relay-public-address", s.publicAddress,
               "Address peers are told to reach the relay at (default: the listen address, or 127.0.0.1 when "
               "listening on every interface)")
      ->envname("RL_RELAY_PUBLIC_ADDRESS");
  c.add_option("--relay-region", a.region, "Region name the relay reports")->capture_default_str();
  c.add_option_function<std::vector<std::string>>(
       "--relay-peer-node",
       [&a](const std::vector<std::string>& nodes) {
         // CLI11 runs the check before this callback, so each entry splits without an exception.
         for (const std::string& n : nodes) a.peerNodes.push_back(peerNode(n));
       },
       "Another relay process's node (HOST:PORT as peers reach it) on which this service also places "
       "allocations, in turn with its own; every such process shares the key file")
      ->check(validPeerNode);
  c.add_option("--relay-max-connections", a.maxConnections, "Most clients one allocation may ask for")
      ->capture_default_str()
      ->check(CLI::Range(1, 1024));
  c.add_option("--relay-allocations-per-player", a.maxAllocationsPerPlayer, "Allocations one player holds at once")
      ->capture_default_str();
  c.add_option("--relay-max-allocations", a.maxAllocations, "Allocations the relay holds at once")
      ->capture_default_str();
  // A callback converts the number because the field is a chrono duration. It does not run when
  // the option is absent, so the settings keep their default; default_str only supplies the text
  // shown in the help.
  c.add_option_function<int>(
       "--relay-bind-timeout", [&a](int v) { a.bindTimeout = std::chrono::seconds(v); },
       "Seconds after which an allocation its host never bound is forgotten")
      ->default_str(std::to_string(a.bindTimeout.count()))
      ->check(CLI::PositiveNumber);
  c.add_option_function<int>(
       "--relay-token-lifetime", [&a](int v) { a.tokenLifetime = std::chrono::seconds(v); },
       "Seconds a connect token may be used to bind")
      ->default_str(std::to_string(a.tokenLifetime.count()))
      ->check(CLI::PositiveNumber);
  c.add_option("--relay-peer-timeout", s.node.peerTimeoutSeconds,
               "Seconds of silence after which a peer is unbound (a host's allocation ends with it)")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  c.add_option("--relay-peer-packet-rate", s.node.peerPacketsPerSecond,
               "Datagrams per second one bound peer may send through the relay on average")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  c.add_option("--relay-peer-packet-burst", s.node.peerPacketBurst,
               "Datagrams one bound peer may send through the relay at once")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  c.add_option("--relay-player-rate", s.perPlayer.perSecond, "Relay requests per second one player may make on average")
      ->capture_default_str();
  c.add_option("--relay-player-burst", s.perPlayer.burst, "Relay requests one player may make at once (then 429)")
      ->capture_default_str();
  c.add_option("--relay-address-rate", s.perAddress.perSecond,
               "Relay requests per second one address may make on average")
      ->capture_default_str();
  c.add_option("--relay-address-burst", s.perAddress.burst, "Relay requests one address may make at once (then 429)")
      ->capture_default_str();
}

std::unique_ptr<server::RunningService> RelayModule::start(server::ServiceEnvironment& env) {
  // Processes that are to serve each other's allocations must arrive at the same secret, so this
  // label has to be the same in all of them.
  const auth::SymmetricKey derived = env.key.derive("relay node secret");
  Key secret;
  std::copy(derived.begin(), derived.end(), secret.begin());
  return std::make_unique<RunningRelay>(secret, settings, env);
}

}  // namespace rl::relay

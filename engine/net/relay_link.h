#pragma once
// One peer's conversation with its relay node: binds with the endpoint's connect
// data (resending until the node answers), keeps the binding alive with pings,
// and seals and opens the datagrams to and from the other peers of the
// allocation. Datagrams that do not come from the relay, do not open with the
// peer's key or were seen before are dropped and counted.
//
// Polled, never calls back on its own; single-threaded.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/net/relay_endpoint.h"
#include "engine/net/relay_protocol.h"
#include "engine/net/relay_replay_window.h"
#include "engine/net/relay_udp_socket.h"

namespace rl {

struct RelayLinkSettings {
  double bindRetrySeconds = 0.25;
  /// A bind that the relay has not answered by then has failed.
  double bindTimeoutSeconds = 5;
  /// A bound link sends a ping when it has sent nothing for this long.
  double keepaliveSeconds = 1;
  /// A bound link that hears nothing from the relay for this long has failed.
  double relayTimeoutSeconds = 10;
};

struct RelayLinkStats {
  uint64_t bytesSent = 0;  // datagrams as sent to the relay
  uint64_t bytesReceived = 0;
  uint64_t datagramsSent = 0;
  uint64_t datagramsReceived = 0;
  uint64_t dropped = 0;  // not from the relay, malformed, replayed or not opening
};

class RelayLink {
 public:
  enum class State { Idle, Binding, Bound, Failed };

  struct Event {
    enum class Kind { Bound, Data, PeerJoined, PeerLeft, Failed };
    Kind kind = Kind::Data;
    relay::Slot slot = 0;  // the far end; for Bound, this peer's own slot
    std::span<const uint8_t> payload;  // Data only; valid until the next poll
  };
  using Handler = std::function<void(const Event&)>;

  explicit RelayLink(RelayEndpoint endpoint, RelayLinkSettings settings = {});
  ~RelayLink();

  /// Opens a socket and sends the first bind; false when the relay's address
  /// does not resolve or no socket can be opened.
  bool start();
  /// Reads what arrived, resends the bind or pings when due; `now` in steady seconds.
  void poll(double now, const Handler& handler);
  /// Seals `payload` for the peer in `destination`; false unless bound or when too long.
  bool send(relay::Slot destination, std::span<const uint8_t> payload);
  /// Tells the relay the binding ends (best effort) and closes the socket.
  void leave();

  State state() const { return state_; }
  /// The port of this end's socket, 0 before start().
  uint16_t localPort() const { return socket_.localPort(); }
  relay::Slot slot() const { return slot_; }
  const RelayLinkStats& stats() const { return stats_; }
  const RelayEndpoint& endpoint() const { return endpoint_; }

 private:
  void sendBind(double now);
  bool sendSealed(relay::Kind kind, relay::Slot slot, std::span<const uint8_t> payload);
  void receive(double now, const Handler& handler);
  void handleDatagram(std::span<const uint8_t> datagram, double now, const Handler& handler);
  void fail(const Handler& handler);

  RelayEndpoint endpoint_;
  RelayLinkSettings settings_;
  RelayUdpSocket socket_;
  std::optional<UdpAddress> relay_;
  State state_ = State::Idle;
  std::vector<uint8_t> bind_;
  double startedAt_ = 0, lastBindSent_ = 0, lastSent_ = 0, lastHeard_ = 0;
  bool clockStarted_ = false;
  bool sentData_ = false;
  uint32_t session_ = 0;
  relay::Slot slot_ = 0;
  uint64_t sent_ = 0;
  relay::ReplayWindow received_;
  std::vector<uint8_t> buffer_, plain_, out_;
  RelayLinkStats stats_;
};

}  // namespace rl

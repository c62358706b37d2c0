#pragma once
// The session over a relay node, configured from relay endpoint data with the
// connection type "dtls": every datagram between this peer and the relay is
// sealed with the peer's key (RelayLink).
//
// Reliable and sequenced delivery come from ENet, as on the UDP transport: an
// ENet host runs on the loopback interface and a shim passes its datagrams
// through the relay link. On a host, each client the relay announces gets a
// loopback socket of its own, so ENet sees one peer per client; on a client,
// one loopback socket stands for the host. (docs/relay.md gives the figures
// behind this choice.) ENet's datagrams are kept below the relay's limit.
//
// A host's listen() starts binding and returns at once; clients reach it once
// the relay has bound it. A client's connect() binds first, then lets ENet
// connect; a bind the relay never answers ends in a Disconnected event.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/net/relay_endpoint.h"
#include "engine/net/relay_link.h"
#include "engine/net/relay_udp_socket.h"
#include "engine/net/transport.h"
#include "engine/net/udp_transport.h"

namespace rl {

struct RelayTransportSettings {
  /// Limits of the ENet connections inside (address and port are ignored).
  UdpSettings enet;
  RelayLinkSettings link;
};

class RelayTransport : public Transport {
 public:
  explicit RelayTransport(RelayTransportSettings settings = {});
  ~RelayTransport() override;

  /// The endpoint data the next listen() (a host's) or connect() (a client's) uses.
  void setRelayServerData(RelayEndpoint endpoint);
  const std::optional<RelayEndpoint>& relayServerData() const { return endpoint_; }
  /// The relay link's state (Idle before a start).
  RelayLink::State relayState() const { return link_ ? link_->state() : RelayLink::State::Idle; }

  bool listen() override;
  bool connect() override;
  void send(ConnectionId connection, Delivery delivery, std::span<const uint8_t> packet) override;
  void flush() override;
  bool poll(TransportEvent& event) override;
  void disconnect(ConnectionId connection) override;
  void close() override;
  TransportStats stats() const override;

 private:
  /// A loopback socket that stands for one far peer before the local ENet host.
  struct Shim {
    RelayUdpSocket socket;
    std::optional<UdpAddress> enet;  // where the local ENet socket is; a client's is learnt from its first datagram
  };

  bool startLink(bool asHost);
  void pumpFromRelay();
  void pumpToRelay();
  void onLinkEvent(const RelayLink::Event& e);
  void openShim(relay::Slot slot);
  void startEnetClient();

  RelayTransportSettings settings_;
  std::optional<RelayEndpoint> endpoint_;
  std::unique_ptr<RelayLink> link_;
  std::unique_ptr<UdpTransport> enet_;
  std::map<relay::Slot, Shim> shims_;  // by the far peer's slot
  bool asHost_ = false;
  bool failedPending_ = false;  // a client's bind failed: one Disconnected event to report
  std::vector<uint8_t> buffer_;
  TransportStats closedTotals_;  // of the links of earlier starts
};

}  // namespace rl

#pragma once
// UDP through ENet. Channel 0 carries reliable ordered packets, channel 1
// unreliable sequenced ones. ENet's defaults (32 MiB packets and waiting data,
// 4095 peers from one address, 30 s timeouts) suit no game session, so every
// limit is set here from UdpSettings.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/net/transport.h"
#include "engine/net/wire_limits.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace rl {

struct UdpSettings {
  /// The server's address: where a client connects and, unless listenAddress is
  /// set, where a server binds. Solo play uses the loopback address.
  std::string address = "127.0.0.1";
  uint16_t port = 27015;
  /// Where a server binds when it differs from address ("0.0.0.0" for every interface).
  std::string listenAddress;

  /// Connections a server accepts at once.
  size_t maxPeers = 16;
  /// Connections a server accepts from one IP address: players behind one router
  /// share an address, a flood from one machine should not take every slot.
  size_t maxPeersPerAddress = 8;
  /// Largest packet sent or accepted; larger ones from a peer make ENet drop it.
  size_t maxPacketSize = wire::kMaxPacketSize;
  /// Most bytes a peer may have buffered in reassembly or waiting to be handed over.
  size_t maxWaitingData = 1024 * 1024;
  /// A peer that acknowledges nothing is dropped after between timeoutMinimumMs and
  /// timeoutMaximumMs, or after timeoutLimit unacknowledged resends, whichever comes
  /// first past the minimum. Also bounds how long a connection attempt takes to fail.
  uint32_t timeoutLimit = 32;
  uint32_t timeoutMinimumMs = 3000;
  uint32_t timeoutMaximumMs = 8000;
  /// Largest datagram ENet sends (it fragments above); 0 keeps ENet's own (1400).
  uint32_t mtu = 0;
};

class UdpTransport : public Transport {
 public:
  explicit UdpTransport(UdpSettings settings = {});
  ~UdpTransport() override;
  UdpTransport(const UdpTransport&) = delete;
  UdpTransport& operator=(const UdpTransport&) = delete;

  /// The address and port to use at the next listen() or connect().
  void setConnectionData(std::string address, uint16_t port, std::string listenAddress = {});
  const UdpSettings& settings() const { return settings_; }
  /// The port this end's socket is bound to (the chosen one when port was 0); 0 when idle.
  uint16_t localPort() const;

  bool listen() override;
  bool connect() override;
  void send(ConnectionId connection, Delivery delivery, std::span<const uint8_t> packet) override;
  void flush() override;
  bool poll(TransportEvent& event) override;
  void disconnect(ConnectionId connection) override;
  void close() override;
  TransportStats stats() const override;
  std::string describeConnection(ConnectionId connection) const override;

 private:
  bool createHost(bool asServer);
  void setLimits(_ENetPeer* peer) const;
  void releaseCurrentPacket();
  void addPeer(ConnectionId id, _ENetPeer* peer);
  void collectTotals() const;

  UdpSettings settings_;
  bool enetReady_ = false;
  _ENetHost* host_ = nullptr;
  bool listening_ = false;
  std::unordered_map<ConnectionId, _ENetPeer*> peers_;
  /// "ip:port" of every connection, kept until the poll after its Disconnected event.
  std::unordered_map<ConnectionId, std::string> addresses_;
  ConnectionId departed_ = 0;
  ConnectionId nextConnection_ = 1;
  _ENetPacket* current_ = nullptr;
  mutable TransportStats stats_;
};

}  // namespace rl

#pragma once
// The UDP transport of a headless ride's host: it listens on the loopback
// address at the first free port from `firstPort` on, so rides (and tests)
// running side by side on one machine do not take each other's port.
//
// The session component points a UdpTransport at the solo port before it
// starts the host; this transport is not one, so its own choice stands.
#include <cstdint>
#include <memory>

#include "engine/net/transport.h"
#include "engine/net/udp_transport.h"

namespace rl {

class LoopbackHostTransport : public Transport {
 public:
  /// Ports tried after the first one before giving up.
  static constexpr int kPortsToTry = 64;

  explicit LoopbackHostTransport(uint16_t firstPort);

  /// The port it listens on; 0 before a successful listen().
  uint16_t port() const { return port_; }

  bool listen() override;
  bool connect() override { return false; }  // a host's transport never connects
  void send(ConnectionId connection, Delivery delivery, std::span<const uint8_t> packet) override {
    udp_.send(connection, delivery, packet);
  }
  void flush() override { udp_.flush(); }
  bool poll(TransportEvent& event) override { return udp_.poll(event); }
  void disconnect(ConnectionId connection) override { udp_.disconnect(connection); }
  void close() override { udp_.close(); }
  TransportStats stats() const override { return udp_.stats(); }

 private:
  UdpTransport udp_;
  uint16_t firstPort_;
  uint16_t port_ = 0;
};

}  // namespace rl

#pragma once
// The seam between the replication layer and the ways bytes reach other peers
// (in memory, UDP, later a relay). A transport is either a server that accepts
// connections or a client with one connection to its server; it is polled on the
// main thread and never calls back on its own.
#include <cstdint>
#include <span>
#include <string>

namespace rl {

/// Names one connection of a transport; assigned by the transport, never reused
/// while the transport runs.
using ConnectionId = uint32_t;

enum class Delivery : uint8_t {
  Reliable,    // arrives once, in order with every other reliable packet of the connection
  Unreliable,  // may be lost; a packet older than one already delivered is dropped
};

struct TransportEvent {
  enum class Kind { Connected, Disconnected, Data };
  Kind kind = Kind::Data;
  ConnectionId connection = 0;
  Delivery delivery = Delivery::Reliable;
  /// For Data: the packet, valid until the next poll() or close().
  std::span<const uint8_t> payload;
};

struct TransportStats {
  uint64_t bytesSent = 0;      // as the transport puts them on its medium, headers included
  uint64_t bytesReceived = 0;
  uint64_t packetsSent = 0;
  uint64_t packetsReceived = 0;
  /// What the medium itself carried: datagrams of the transport's own making
  /// (acknowledgements, pings, fragments) included. The same as the packets on a
  /// medium that sends each packet as one datagram.
  uint64_t datagramsSent = 0;
  uint64_t datagramsReceived = 0;
};

class Transport {
 public:
  virtual ~Transport() = default;

  /// Server side: starts accepting connections. False when that is impossible now
  /// (address in use, nothing to bind); the transport stays idle then.
  virtual bool listen() = 0;
  /// Client side: starts connecting to the server. True when the attempt is under
  /// way: a Connected event follows on success, a Disconnected event on failure.
  virtual bool connect() = 0;

  /// Queues a packet for one connection. Unknown or closed connections are ignored.
  virtual void send(ConnectionId connection, Delivery delivery, std::span<const uint8_t> packet) = 0;
  /// Pushes queued packets out now.
  virtual void flush() = 0;
  /// Takes the next event that has arrived; false when there is none.
  virtual bool poll(TransportEvent& event) = 0;

  /// Drops one connection; the other end is told, this end gets no event for it.
  virtual void disconnect(ConnectionId connection) = 0;
  /// Drops every connection and stops listening or connecting; idempotent.
  virtual void close() = 0;

  virtual TransportStats stats() const = 0;

  /// A server's connection attempts refused before they became connections
  /// (unverified, too many from one address, no free slot), since it was made;
  /// 0 where the transport has no such checks.
  virtual uint64_t refusedAttempts() const { return 0; }

  /// Where a connection comes from, for log lines ("127.0.0.1:50123"); never empty.
  virtual std::string describeConnection(ConnectionId connection) const {
    return "connection " + std::to_string(connection);
  }
};

}  // namespace rl

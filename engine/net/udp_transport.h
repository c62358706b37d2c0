#pragma once
// UDP through ENet. Channel 0 carries reliable ordered packets, channel 1
// unreliable sequenced ones. ENet's defaults (32 MiB packets and waiting data,
// 4095 peers from one address, 30 s timeouts) suit no game session, so every
// limit is set here from UdpSettings.
//
// In front of ENet's connect runs a cookie handshake (docs/udp-handshake.md):
// a server looks at every datagram before ENet does, answers a hello with a
// cookie no larger than the hello, and lets ENet see a connect request only
// when it carries the cookie of its source address. A forged source can thus
// take no slot and is sent nothing larger than it sent. Connections that a
// verified client leaves half-open get a short timeout of their own and a cap
// per address.
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "engine/net/connect_cookie.h"
#include "engine/net/transport.h"
#include "engine/net/wire_limits.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;
struct _ENetEvent;
struct _ENetAddress;

namespace rl {

struct UdpSettings {
  /// The server's address: where a client connects and, unless listenAddress is
  /// set, where a server binds. Solo play uses the loopback address.
  std::string address = "127.0.0.1";
  uint16_t port = 27015;
  /// Where a server binds when it differs from address ("0.0.0.0" for every interface).
  std::string listenAddress;
  /// Where a client's socket binds before it connects (an address of this
  /// machine; the system picks the port). Empty lets the system pick both.
  std::string localAddress;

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
  /// A connection that has had no acknowledgement for this long sends a ping
  /// (and draws one back), so that a peer gone silent is noticed. During a ride
  /// only unreliable state flows, so this sets ENet's own traffic: 2 datagrams
  /// per ping; ENet's own default is 500 ms.
  uint32_t pingIntervalMs = 2000;
  /// Largest datagram ENet sends (it fragments above); 0 keeps ENet's own (1400).
  uint32_t mtu = 0;

  /// A server forgets a connection that has not completed ENet's handshake after this long.
  uint32_t pendingTimeoutMs = 8000;
  /// Connections from one IP address a server keeps half-open at once; further
  /// requests from it are ignored until one completes or times out.
  size_t maxPendingPerAddress = 2;
  /// A client repeats its hello this often until the server's cookie arrives,
  /// for at most timeoutMaximumMs; then the attempt fails.
  uint32_t helloIntervalMs = 250;
};

/// What a server's handshake has seen, for tests and diagnostics.
struct HandshakeStats {
  uint64_t hellosAnswered = 0;
  uint64_t connectsWithoutCookie = 0;  // no cookie, a wrong one or an expired one: nothing answered
  uint64_t connectsOverAddressCap = 0;
  uint64_t connectsWithoutSlot = 0;  // every slot taken, none by an address with more half-open attempts
  uint64_t pendingTimedOut = 0;
  uint64_t pendingEvicted = 0;       // half-open attempts dropped to make room for a fairer share
};

class UdpTransport : public Transport {
 public:
  explicit UdpTransport(UdpSettings settings = {});
  ~UdpTransport() override;
  UdpTransport(const UdpTransport&) = delete;
  UdpTransport& operator=(const UdpTransport&) = delete;

  /// The address and port to use at the next listen() or connect().
  void setConnectionData(std::string address, uint16_t port, std::string listenAddress = {});
  /// The client's own address at the next connect() (UdpSettings::localAddress).
  void setLocalAddress(std::string address) { settings_.localAddress = std::move(address); }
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
  const HandshakeStats& handshakeStats() const { return handshake_; }
  uint64_t refusedAttempts() const override {
    return handshake_.connectsWithoutCookie + handshake_.connectsOverAddressCap + handshake_.connectsWithoutSlot;
  }

 private:
  /// A client's attempt before the cookie arrived.
  struct Hello {
    ConnectionId connection = 0;
    uint32_t startedMs = 0;
    uint32_t lastSentMs = 0;
    std::optional<uint32_t> cookie;
  };
  /// One connection attempt as ENet tells them apart.
  struct Attempt {
    uint32_t ip;
    uint16_t port;
    uint32_t connectId;
    auto operator<=>(const Attempt&) const = default;
  };

  static int interceptThunk(_ENetHost* host, _ENetEvent* event);
  bool createHost(bool asServer);
  /// Every datagram, before ENet: true when it was handled (or dropped) here.
  bool intercept();
  void answerHello(const _ENetAddress& to);
  bool admitsConnect(const _ENetAddress& from, std::span<const uint8_t> datagram);
  bool knownAttempt(const Attempt& attempt) const;
  size_t pendingFrom(uint32_t ip) const;
  bool freeSlot() const;
  /// Frees a slot for a verified newcomer whose address would then hold
  /// `newcomerShare` half-open attempts; false when fairness keeps it out.
  bool evictForFairShare(size_t newcomerShare);
  /// Forgets half-open connections older than pendingTimeoutMs.
  void forgetStalePending();
  /// Reliable commands (a client's connect, a server's verify, every reliable
  /// packet after) are resent at a steady pace, at least every 500 ms or twice
  /// the round trip, instead of ENet's doubling back-off: at 20 % loss the
  /// doubling leaves five tries within the timeout, and one packet in two
  /// hundred would end its connection.
  void keepResendsSteady();
  /// Client: repeats the hello, connects once the cookie is in; true with a
  /// Disconnected event when the attempt failed.
  bool advanceHello(TransportEvent& event);
  void sendHello(uint32_t nowMs);
  bool takeEvent(TransportEvent& event);
  /// Keeps ENet from dropping unreliable packets when round trips vary.
  static void neverThrottle(_ENetPeer* peer);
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
  std::optional<ConnectCookies> cookies_;  // a listening server's
  std::optional<Hello> hello_;             // a connecting client's, until ENet takes over
  uint32_t serverIp_ = 0;  // a client's server, as ENet stores it
  uint16_t serverPort_ = 0;
  std::map<Attempt, uint32_t> pendingSince_;  // half-open attempts on a server, by when first seen
  HandshakeStats handshake_;
  ConnectionId nextConnection_ = 1;
  _ENetPacket* current_ = nullptr;
  mutable TransportStats stats_;
};

}  // namespace rl

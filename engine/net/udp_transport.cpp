#include "engine/net/udp_transport.h"

#include <enet/enet.h>

#include <algorithm>
#include <utility>

#include "engine/net/handshake_datagram.h"

namespace rl {
namespace {

/// The transport whose host is being serviced on this thread: ENet's intercept
/// callback carries no user pointer.
thread_local UdpTransport* servicing = nullptr;

/// A reliable command is resent at least this often while unanswered (or at
/// twice the round trip, when that is longer).
constexpr uint32_t kSteadyResendMs = 500;

/// A connection a server has been asked for that has not completed ENet's handshake.
bool halfOpen(const ENetPeer& peer) {
  return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
         peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

/// Milliseconds from `since` to `now` on ENet's 32-bit clock, across its wrap.
uint32_t elapsedMs(uint32_t now, uint32_t since) { return now - since; }

constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kUnreliableChannel = 1;
constexpr size_t kChannelCount = 2;

ConnectionId connectionOf(const ENetPeer* peer) {
  return static_cast<ConnectionId>(reinterpret_cast<uintptr_t>(peer->data));
}

bool resolve(const std::string& name, uint16_t port, ENetAddress& out) {
  out.port = port;
  return enet_address_set_host(&out, name.c_str()) == 0;
}

}  // namespace

UdpTransport::UdpTransport(UdpSettings settings) : settings_(std::move(settings)) {
  enetReady_ = enet_initialize() == 0;
}

UdpTransport::~UdpTransport() {
  close();
  if (enetReady_) enet_deinitialize();
}

void UdpTransport::setConnectionData(std::string address, uint16_t port, std::string listenAddress) {
  settings_.address = std::move(address);
  settings_.port = port;
  settings_.listenAddress = std::move(listenAddress);
}

bool UdpTransport::createHost(bool asServer) {
  if (!enetReady_ || host_) return false;
  ENetAddress bind{};
  if (asServer) {
    const std::string& name = settings_.listenAddress.empty() ? settings_.address : settings_.listenAddress;
    if (!resolve(name, settings_.port, bind)) return false;
  } else if (!settings_.localAddress.empty() && !resolve(settings_.localAddress, 0, bind)) {
    return false;
  }
  const bool bound = asServer || !settings_.localAddress.empty();
  host_ = enet_host_create(bound ? &bind : nullptr, asServer ? settings_.maxPeers : 1, kChannelCount, 0, 0);
  if (!host_) return false;
  host_->maximumPacketSize = settings_.maxPacketSize;
  host_->maximumWaitingData = settings_.maxWaitingData;
  host_->duplicatePeers = settings_.maxPeersPerAddress;
  if (settings_.mtu) {
    // enet_host_create has already reset every peer with the default MTU
    // (1400), and a connection's datagrams take the MTU its peer got there:
    // without this a large packet's fragments would exceed the limit asked.
    host_->mtu = settings_.mtu;
    for (size_t i = 0; i < host_->peerCount; ++i) host_->peers[i].mtu = settings_.mtu;
  }
  host_->intercept = &UdpTransport::interceptThunk;
  return true;
}

uint16_t UdpTransport::localPort() const {
  if (!host_) return 0;
  ENetAddress bound{};
  return enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : 0;
}

void UdpTransport::neverThrottle(ENetPeer* peer) {
  // ENet drops a share of the unreliable packets it is handed whenever a round
  // trip comes out longer than the last one by twice its variance, which a busy
  // frame or a jittery link does all the time. State packets are small, one a
  // tick, and resent until acknowledged, so a drop only makes remote copies
  // staler. The handshake hands each end the other's settings, so this is set
  // once connected, on both ends, without telling the other.
  peer->packetThrottleDeceleration = 0;
  peer->packetThrottle = peer->packetThrottleLimit;
}

void UdpTransport::setLimits(ENetPeer* peer) const {
  enet_peer_timeout(peer, settings_.timeoutLimit, settings_.timeoutMinimumMs, settings_.timeoutMaximumMs);
  enet_peer_ping_interval(peer, settings_.pingIntervalMs);
}

bool UdpTransport::listen() {
  if (!createHost(true)) return false;
  cookies_.emplace();
  return listening_ = true;
}

bool UdpTransport::connect() {
  ENetAddress server{};
  if (!resolve(settings_.address, settings_.port, server) || !createHost(false)) return false;
  serverIp_ = server.host;
  serverPort_ = server.port;
  const uint32_t now = enet_time_get();
  hello_ = Hello{nextConnection_++, now, now, std::nullopt};
  sendHello(now);
  return true;
}

void UdpTransport::sendHello(uint32_t nowMs) {
  const auto hello = handshake::hello();
  ENetAddress server{serverIp_, serverPort_};
  ENetBuffer buffer{const_cast<uint8_t*>(hello.data()), hello.size()};
  if (enet_socket_send(host_->socket, &server, &buffer, 1) > 0) stats_.bytesSent += hello.size(), ++stats_.datagramsSent;
  hello_->lastSentMs = nowMs;
}

bool UdpTransport::advanceHello(TransportEvent& event) {
  const ConnectionId id = hello_->connection;
  const uint32_t now = enet_time_get();
  if (hello_->cookie) {
    ENetAddress server{serverIp_, serverPort_};
    ENetPeer* peer = enet_host_connect(host_, &server, kChannelCount, *hello_->cookie);
    hello_.reset();
    if (peer) {
      addPeer(id, peer);
      enet_host_flush(host_);
      return false;
    }
  } else if (elapsedMs(now, hello_->startedMs) < settings_.timeoutMaximumMs) {
    if (elapsedMs(now, hello_->lastSentMs) >= settings_.helloIntervalMs) sendHello(now);
    return false;
  }
  hello_.reset();
  event = {TransportEvent::Kind::Disconnected, id, Delivery::Reliable, {}};
  return true;
}

int UdpTransport::interceptThunk(ENetHost* host, ENetEvent*) {
  return servicing && servicing->host_ == host && servicing->intercept() ? 1 : 0;
}

bool UdpTransport::intercept() {
  const std::span<const uint8_t> datagram(host_->receivedData, host_->receivedDataLength);
  const ENetAddress& from = host_->receivedAddress;
  if (handshake::isHandshake(datagram)) {
    if (listening_ && handshake::isHello(datagram)) answerHello(from);
    else if (hello_ && !hello_->cookie && from.host == serverIp_ && from.port == serverPort_)
      hello_->cookie = handshake::readChallenge(datagram);
    return true;
  }
  return listening_ && handshake::addressedToNoPeer(datagram) && !admitsConnect(from, datagram);
}

void UdpTransport::answerHello(const ENetAddress& to) {
  const auto challenge = handshake::challenge(cookies_->issue(to.host, to.port, enet_time_get()));
  ENetBuffer buffer{const_cast<uint8_t*>(challenge.data()), challenge.size()};
  if (enet_socket_send(host_->socket, &to, &buffer, 1) > 0) stats_.bytesSent += challenge.size(), ++stats_.datagramsSent;
  ++handshake_.hellosAnswered;
}

bool UdpTransport::admitsConnect(const ENetAddress& from, std::span<const uint8_t> datagram) {
  const std::optional<handshake::ConnectRequest> request = handshake::readConnectRequest(datagram);
  if (!request || !cookies_->accepts(from.host, from.port, request->cookie, enet_time_get())) {
    ++handshake_.connectsWithoutCookie;
    return false;
  }
  if (knownAttempt({from.host, from.port, request->connectId})) return true;  // a resend: ENet ignores it
  const size_t fromHere = pendingFrom(from.host);
  if (fromHere >= settings_.maxPendingPerAddress) {
    ++handshake_.connectsOverAddressCap;
    return false;
  }
  return freeSlot() || evictForFairShare(fromHere + 1);
}

bool UdpTransport::freeSlot() const {
  for (size_t i = 0; i < host_->peerCount; ++i)
    if (host_->peers[i].state == ENET_PEER_STATE_DISCONNECTED) return true;
  return false;
}

bool UdpTransport::evictForFairShare(size_t newcomerShare) {
  // The oldest half-open attempt of the address holding the most of them goes
  // when that is more than the newcomer's address would hold, or when it has
  // been half-open for a quarter of the pending timeout (an honest handshake
  // takes a round trip or a few): verified addresses can fill the slots, but
  // cannot keep out an address with fewer attempts, nor hold the slots for long.
  ENetPeer* victim = nullptr;
  size_t victimShare = 0;
  uint32_t victimSince = 0;
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer& peer = host_->peers[i];
    if (!halfOpen(peer)) continue;
    const size_t share = pendingFrom(peer.address.host);
    auto seen = pendingSince_.find({peer.address.host, peer.address.port, peer.connectID});
    const uint32_t since = seen == pendingSince_.end() ? enet_time_get() : seen->second;
    if (share > victimShare || (share == victimShare && static_cast<int32_t>(since - victimSince) < 0))
      victim = &peer, victimShare = share, victimSince = since;
  }
  const bool stale = victim && elapsedMs(enet_time_get(), victimSince) >= settings_.pendingTimeoutMs / 4;
  if (!victim || (victimShare <= newcomerShare && !stale)) {
    ++handshake_.connectsWithoutSlot;
    return false;
  }
  enet_peer_reset(victim);
  ++handshake_.pendingEvicted;
  return true;
}

bool UdpTransport::knownAttempt(const Attempt& attempt) const {
  for (size_t i = 0; i < host_->peerCount; ++i) {
    const ENetPeer& peer = host_->peers[i];
    if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.address.host == attempt.ip &&
        peer.address.port == attempt.port && peer.connectID == attempt.connectId)
      return true;
  }
  return false;
}

size_t UdpTransport::pendingFrom(uint32_t ip) const {
  size_t n = 0;
  for (size_t i = 0; i < host_->peerCount; ++i) n += halfOpen(host_->peers[i]) && host_->peers[i].address.host == ip;
  return n;
}

void UdpTransport::forgetStalePending() {
  const uint32_t now = enet_time_get();
  std::map<Attempt, uint32_t> still;
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer& peer = host_->peers[i];
    if (!halfOpen(peer)) continue;
    const Attempt attempt{peer.address.host, peer.address.port, peer.connectID};
    auto seen = pendingSince_.find(attempt);
    const uint32_t since = seen == pendingSince_.end() ? now : seen->second;
    if (elapsedMs(now, since) >= settings_.pendingTimeoutMs) {
      enet_peer_reset(&peer);  // silently: nothing more goes to a peer that never finished
      ++handshake_.pendingTimedOut;
      continue;
    }
    still.emplace(attempt, since);
  }
  pendingSince_.swap(still);
}

void UdpTransport::keepResendsSteady() {
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer& peer = host_->peers[i];
    if (peer.state == ENET_PEER_STATE_DISCONNECTED || peer.state == ENET_PEER_STATE_ZOMBIE) continue;
    // A handshake has no round trip measured yet (ENet assumes 500 ms).
    const bool handshake = peer.state == ENET_PEER_STATE_CONNECTING || peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
    const uint32_t cap = handshake ? kSteadyResendMs : std::max(kSteadyResendMs, 2 * peer.roundTripTime);
    for (ENetListIterator it = enet_list_begin(&peer.sentReliableCommands); it != enet_list_end(&peer.sentReliableCommands);
         it = enet_list_next(it)) {
      auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
      if (command->roundTripTimeout > cap) command->roundTripTimeout = cap;
    }
  }
}

void UdpTransport::send(ConnectionId connection, Delivery delivery, std::span<const uint8_t> packet) {
  auto found = peers_.find(connection);
  if (found == peers_.end() || found->second->state != ENET_PEER_STATE_CONNECTED) return;
  const bool reliable = delivery == Delivery::Reliable;
  ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                     reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
  if (!p) return;
  // On failure ENet leaves the packet to us.
  if (enet_peer_send(found->second, reliable ? kReliableChannel : kUnreliableChannel, p) < 0 &&
      p->referenceCount == 0)
    enet_packet_destroy(p);
  ++stats_.packetsSent;
}

void UdpTransport::flush() {
  if (!host_) return;
  enet_host_flush(host_);
  collectTotals();
}

bool UdpTransport::poll(TransportEvent& event) {
  releaseCurrentPacket();
  addresses_.erase(std::exchange(departed_, 0));
  if (!host_) return false;
  if (hello_ && advanceHello(event)) return true;
  if (listening_) forgetStalePending();
  keepResendsSteady();
  if (takeEvent(event)) return true;
  return hello_ && advanceHello(event);  // the cookie came in just now: connect at once
}

bool UdpTransport::takeEvent(TransportEvent& event) {
  UdpTransport* const outer = std::exchange(servicing, this);
  struct Restore {
    UdpTransport* outer;
    ~Restore() { servicing = outer; }
  } restore{outer};
  ENetEvent e;
  while (enet_host_service(host_, &e, 0) > 0) {
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (listening_) {  // an incoming connection; a client's own attempt carries its id already
          addPeer(nextConnection_++, e.peer);
        }
        neverThrottle(e.peer);
        event = {TransportEvent::Kind::Connected, connectionOf(e.peer), Delivery::Reliable, {}};
        return true;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const ConnectionId id = connectionOf(e.peer);
        peers_.erase(id);
        departed_ = id;
        e.peer->data = nullptr;
        event = {TransportEvent::Kind::Disconnected, id, Delivery::Reliable, {}};
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        current_ = e.packet;
        ++stats_.packetsReceived;
        event = {TransportEvent::Kind::Data, connectionOf(e.peer),
                 e.channelID == kReliableChannel ? Delivery::Reliable : Delivery::Unreliable,
                 std::span<const uint8_t>(e.packet->data, e.packet->dataLength)};
        return true;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  return false;
}

void UdpTransport::releaseCurrentPacket() {
  if (current_) enet_packet_destroy(current_);
  current_ = nullptr;
}

void UdpTransport::disconnect(ConnectionId connection) {
  if (hello_ && hello_->connection == connection) hello_.reset();
  auto found = peers_.find(connection);
  if (found == peers_.end()) return;
  // The notice goes out at once and the peer is forgotten, so no event follows here.
  found->second->data = nullptr;
  enet_peer_disconnect_now(found->second, 0);
  peers_.erase(found);
  addresses_.erase(connection);
}

void UdpTransport::close() {
  releaseCurrentPacket();
  if (!host_) return;
  while (!peers_.empty()) disconnect(peers_.begin()->first);
  collectTotals();
  enet_host_destroy(host_);
  host_ = nullptr;
  listening_ = false;
  addresses_.clear();
  cookies_.reset();
  hello_.reset();
  pendingSince_.clear();
}

void UdpTransport::collectTotals() const {
  if (!host_) return;
  // ENet keeps 32-bit totals that the user is meant to reset before they wrap.
  stats_.bytesSent += host_->totalSentData;
  stats_.bytesReceived += host_->totalReceivedData;
  stats_.datagramsSent += host_->totalSentPackets;
  stats_.datagramsReceived += host_->totalReceivedPackets;
  host_->totalSentData = 0;
  host_->totalReceivedData = 0;
  host_->totalSentPackets = 0;
  host_->totalReceivedPackets = 0;
}

void UdpTransport::addPeer(ConnectionId id, ENetPeer* peer) {
  peer->data = reinterpret_cast<void*>(uintptr_t{id});
  peers_[id] = peer;
  setLimits(peer);
  char ip[64] = "?";
  enet_address_get_host_ip(&peer->address, ip, sizeof ip);
  addresses_[id] = std::string(ip) + ":" + std::to_string(peer->address.port);
}

std::string UdpTransport::describeConnection(ConnectionId connection) const {
  auto found = addresses_.find(connection);
  return found == addresses_.end() ? Transport::describeConnection(connection) : found->second;
}

TransportStats UdpTransport::stats() const {
  collectTotals();
  return stats_;
}

}  // namespace rl

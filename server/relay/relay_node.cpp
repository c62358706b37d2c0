/*
 * Sorts incoming datagrams by kind, then answers them, forwards them or counts them as drops.
 * Binds pass through handleBind to bindNew or rebind, which maintain two maps that must agree:
 * allocations_ lists sessions by slot, bindings_ holds the state behind each session. Sealed
 * datagrams find their binding by session in handleSealed, are opened into plain_ and go on to
 * forward, reply or unbind. The buffers plain_ and out_ are shared by these steps, so one datagram
 * must be finished before the next begins. Quiet peers go only when the owner calls expire.
 */
#include "server/relay/relay_node.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "engine/net/relay_probe.h"
#include "server/relay/node_status.h"

namespace rl::relay {

// The start value is 64 bits wide because std::accumulate sums in its type; a plain 0 would sum in
// int.
uint64_t RelayNodeStats::droppedTotal() const { return std::accumulate(drops.begin(), drops.end(), uint64_t{0}); }

RelayNode::RelayNode(const Key& relaySecret, RelayNodeSettings settings, Send send)
    : secret_(relaySecret), control_(controlKey(relaySecret)), settings_(settings), send_(std::move(send)) {
  initCrypto();
  unixClock = [] {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  };
  plain_.reserve(kMaxDatagram);
  out_.reserve(kMaxDatagram);
}

void RelayNode::handle(const UdpAddress& from, std::span<const uint8_t> datagram, double now) {
  ++stats_.datagrams;
  // Status queries and probes need no binding, so they are taken out before kindOf. The empty test
  // protects datagram[0]; an empty datagram falls through to kindOf.
  if (!datagram.empty() && datagram[0] == kStatusQueryKind) return handleStatus(from, datagram);
  if (!datagram.empty() && datagram[0] == kProbeKind) return handleProbe(from, datagram, now);
  const std::optional<Kind> kind = kindOf(datagram);
  if (!kind) return drop(Drop::Malformed);
  if (*kind == Kind::Bind) return handleBind(from, datagram, now);
  handleSealed(from, datagram, now);
}

void RelayNode::handleBind(const UdpAddress& from, std::span<const uint8_t> datagram, double now) {
  const std::optional<BindRequest> bind = decodeBind(datagram);
  if (!bind) return drop(Drop::Malformed);
  const CheckedToken token = checkToken(secret_, bind->token, unixClock());
  switch (token.result) {
    case TokenCheck::Malformed:
    case TokenCheck::BadSignature: return drop(Drop::BadToken);
    case TokenCheck::Expired: return drop(Drop::ExpiredToken);
    case TokenCheck::Valid: break;
  }
  // Only the holder of the peer key can use the token: a token seen on the wire
  // binds nobody else.
  if (!bindProofValid(*bind, token.peerKey)) return drop(Drop::Altered);
  const ConnectClaims& c = token.claims;
  // No state has changed up to here: token and proof are both checked first. A peer that already
  // has a binding keeps its session and slot through rebind instead of taking a second slot.
  if (Binding* existing = bindingOf(c.allocationId, c.role, c.playerId))
    return rebind(*existing, from, token, bind->bindSequence, datagram.size(), now);
  bindNew(from, token, bind->bindSequence, datagram.size(), now);
}

void RelayNode::handleProbe(const UdpAddress& from, std::span<const uint8_t> datagram, double now) {
  const std::optional<ProbeNonce> nonce = decodeProbe(kProbeKind, datagram);
  if (!nonce) return drop(Drop::Malformed);
  const double second = std::floor(now);
  // Counts in whole seconds of `now`, for all sources together. With the default of 200, the 201st
  // probe between 12.0 and 13.0 is dropped, and the first one at 13.0 or later starts again from
  // zero. The initial -1 makes the first probe open a new count.
  if (second != probeSecond_) probeSecond_ = second, probesAnswered_ = 0;
  if (probesAnswered_ >= settings_.probeAnswersPerSecond) return drop(Drop::RateLimited);
  ++probesAnswered_;
  const ProbeDatagram echo = encodeProbe(kProbeEchoKind, *nonce);
  send_(from, echo);
}

void RelayNode::handleStatus(const UdpAddress& from, std::span<const uint8_t> datagram) {
  const auto query = decodeStatusQuery(control_, datagram);
  if (!query) return drop(Drop::Altered);
  // The first part of the query goes back with the answer, the second names the allocation asked
  // about. Only this node's own live allocations count.
  const std::vector<uint8_t> answer = encodeStatusAnswer(control_, query->first, isLive(query->second));
  if (answer.size() > datagram.size()) return drop(Drop::ReplyTooLarge);
  send_(from, answer);
}

// With bind sequence 7 stored, another 7 from the same address with the same key is acknowledged
// again, a 7 from elsewhere is dropped as replayed, and an 8 takes the binding over. Session, slot
// and `sent` stay, so other peers still reach it under its slot and the relay's own sequence
// numbers go on rising.
void RelayNode::rebind(Binding& b, const UdpAddress& from, const CheckedToken& token, uint64_t bindSequence,
                       size_t causeSize, double now) {
  if (bindSequence == b.bindSequence && from == b.address && token.peerKey == b.key) {
    // The same bind again: our acknowledgement was lost.
    b.lastHeard = now;
    return reply(b, Kind::BindAck, causeSize);
  }
  if (bindSequence <= b.bindSequence) return drop(Drop::Replayed);
  // A newer bind by the same player: it moved (new address) or took a new token.
  b.address = from;
  b.key = token.peerKey;
  b.bindSequence = bindSequence;
  b.received = {};
  b.lastHeard = now;
  ++stats_.binds;
  reply(b, Kind::BindAck, causeSize);
}

void RelayNode::bindNew(const UdpAddress& from, const CheckedToken& token, uint64_t bindSequence, size_t causeSize,
                        double now) {
  const ConnectClaims& c = token.claims;
  auto found = allocations_.find(c.allocationId);
  Slot slot = kHostSlot;
  if (c.role == Role::Host) {
    if (found == allocations_.end()) {
      // Only a host's first bind can open an allocation, so the limit is tested here alone. Peers
      // of allocations already open are unaffected when the node is full.
      if (allocations_.size() >= settings_.maxAllocations) return drop(Drop::Capacity);
      found = allocations_.emplace(c.allocationId, Allocation{c.maxClients, {}}).first;
      ++stats_.allocationsOpened;
    }
  } else {
    // Clients join a live allocation only: one whose host is bound.
    if (found == allocations_.end()) return drop(Drop::Unbound);
    Allocation& a = found->second;
    // Takes the lowest free slot from 1 up, since 0 is the host's. With maxClients 2 and slots 1
    // and 2 held, the search ends at 3 and the bind is dropped as full; once slot 1 is free, the
    // next client gets it. The limit is the one from the host's token.
    slot = 1;
    while (a.sessions.contains(slot)) ++slot;
    if (slot > a.maxClients) return drop(Drop::Full);
  }
  Binding b;
  b.allocation = c.allocationId;
  b.slot = slot;
  b.role = c.role;
  b.playerId = c.playerId;
  b.address = from;
  b.key = token.peerKey;
  b.session = newSession();
  b.bindSequence = bindSequence;
  b.lastHeard = b.budgetAt = now;
  b.budget = settings_.peerPacketBurst;
  // The session has to be entered in both maps. Other methods look it up with at(), which throws
  // std::out_of_range if one of them lacks it.
  found->second.sessions[slot] = b.session;
  Binding& stored = bindings_.emplace(b.session, std::move(b)).first->second;
  ++stats_.binds;
  reply(stored, Kind::BindAck, causeSize);
  // The host's session must be present: an allocation exists only from its host's bind until
  // closeAllocation.
  if (c.role == Role::Client) notify(bindings_.at(found->second.sessions.at(kHostSlot)), Kind::PeerJoined, slot);
}

void RelayNode::handleSealed(const UdpAddress& from, std::span<const uint8_t> datagram, double now) {
  const std::optional<SealedHeader> header = decodeSealedHeader(datagram);
  if (!header) return drop(Drop::Malformed);
  auto found = bindings_.find(header->session);
  if (found == bindings_.end()) return drop(Drop::Unbound);
  Binding& b = found->second;
  if (!(from == b.address)) return drop(Drop::Spoofed);
  if (!b.received.fresh(header->sequence)) return drop(Drop::Replayed);
  // Comes before open, so a datagram over the budget costs no decryption.
  if (!spend(b, now)) return drop(Drop::RateLimited);
  if (!open(datagram, Direction::ToRelay, b.key, plain_)) return drop(Drop::Altered);
  // Recorded only after the tag has matched; otherwise a forged high sequence could make the
  // window refuse the peer's genuine datagrams.
  b.received.accept(header->sequence);
  b.lastHeard = now;
  switch (header->kind) {
    case Kind::Data: return forward(b, header->slot, datagram.size());
    case Kind::Ping: return reply(b, Kind::Pong, datagram.size());
    // unbind erases b, so nothing may use it afterwards; the session number is passed by value.
    case Kind::Leave: return unbind(b.session);
    default: return drop(Drop::Malformed);  // kinds only the relay sends
  }
}

// Sends on the body that handleSealed has just left in plain_, so nothing may overwrite that
// buffer in between.
void RelayNode::forward(const Binding& from, Slot destination, size_t causeSize) {
  // A host addresses any of its clients; a client only its host.
  if (from.role == Role::Client && destination != kHostSlot) return drop(Drop::NoDestination);
  if (from.role == Role::Host && destination == kHostSlot) return drop(Drop::NoDestination);
  const Allocation& a = allocations_.at(from.allocation);
  auto target = a.sessions.find(destination);
  if (target == a.sessions.end()) return drop(Drop::NoDestination);
  Binding& to = bindings_.at(target->second);
  // The slot changes meaning on the way: the sender named the destination, the receiver is told
  // the source. A client in slot 3 writes to slot 0, and the host receives it marked 3.
  sealInto(out_, {Kind::Data, to.session, ++to.sent, from.slot}, Direction::FromRelay, plain_, to.key);
  if (out_.size() > causeSize) return drop(Drop::ReplyTooLarge);
  send_(to.address, out_);
  ++stats_.packetsRelayed;
  stats_.bytesRelayed += out_.size();
}

// Has no size limit like reply's, because it goes to a different peer than the one that is
// binding, leaving or timing out.
void RelayNode::notify(Binding& to, Kind kind, Slot slot) {
  sealInto(out_, {kind, to.session, ++to.sent, slot}, Direction::FromRelay, {}, to.key);
  send_(to.address, out_);
}

void RelayNode::reply(Binding& to, Kind kind, size_t causeSize) {
  sealInto(out_, {kind, to.session, ++to.sent, to.slot}, Direction::FromRelay, {}, to.key);
  if (out_.size() > causeSize) return drop(Drop::ReplyTooLarge);
  send_(to.address, out_);
}

void RelayNode::unbind(uint32_t session) {
  auto found = bindings_.find(session);
  if (found == bindings_.end()) return;
  // Moved out before the erase, because role, slot and allocation are still needed below. For a
  // host, closeAllocation receives a reference into this local copy, which outlives the erased
  // entries.
  const Binding b = std::move(found->second);
  bindings_.erase(found);
  if (b.role == Role::Host) return closeAllocation(b.allocation);
  Allocation& a = allocations_.at(b.allocation);
  a.sessions.erase(b.slot);
  notify(bindings_.at(a.sessions.at(kHostSlot)), Kind::PeerLeft, b.slot);
}

void RelayNode::closeAllocation(const RelayAllocationId& allocation) {
  auto found = allocations_.find(allocation);
  if (found == allocations_.end()) return;
  for (const auto& [slot, session] : found->second.sessions) {
    auto b = bindings_.find(session);
    // The host's own session is still listed here, but unbind has already erased its binding, so
    // the loop skips it and notifies the clients.
    if (b == bindings_.end()) continue;
    notify(b->second, Kind::PeerLeft, kHostSlot);  // the host is gone
    bindings_.erase(b);
  }
  allocations_.erase(found);
  ++stats_.allocationsClosed;
  if (onAllocationClosed) onAllocationClosed(allocation);
}

void RelayNode::expire(double now) {
  // Collected first, because unbind erases from bindings_ and would invalidate the iterator of a
  // running loop. With the default of 10 seconds, a peer silent for exactly 10 stays.
  std::vector<uint32_t> quiet;
  for (const auto& [session, b] : bindings_)
    if (now - b.lastHeard > settings_.peerTimeoutSeconds) quiet.push_back(session);
  for (uint32_t session : quiet) unbind(session);  // a host first may already have taken its clients
}

// A host matches whatever its player id, so an allocation cannot get a second host: another host
// bind goes to rebind. Clients match by player id. The pointer holds until that binding is erased.
RelayNode::Binding* RelayNode::bindingOf(const RelayAllocationId& allocation, Role role, const std::string& playerId) {
  auto a = allocations_.find(allocation);
  if (a == allocations_.end()) return nullptr;
  for (const auto& [slot, session] : a->second.sessions) {
    Binding& b = bindings_.at(session);
    if (b.role == role && (role == Role::Host || b.playerId == playerId)) return &b;
  }
  return nullptr;
}

// The budget refills with time up to the burst. With the defaults of 1000 per second and 2000 at
// once, an empty budget holds 500 after half a second and is full after two. budgetAt moves on
// even when the datagram is refused, and the fraction earned so far is kept.
bool RelayNode::spend(Binding& b, double now) const {
  b.budget = std::min(settings_.peerPacketBurst, b.budget + (now - b.budgetAt) * settings_.peerPacketsPerSecond);
  b.budgetAt = now;
  if (b.budget < 1) return false;
  b.budget -= 1;
  return true;
}

uint32_t RelayNode::newSession() {
  // Starting at 0 makes the loop draw at least once; it draws again on 0 or on a session in use,
  // which would otherwise collide in bindings_.
  uint32_t s = 0;
  while (s == 0 || bindings_.contains(s)) s = randombytes_random();
  return s;
}

RelayNodeStats RelayNode::stats() const {
  RelayNodeStats s = stats_;
  s.liveAllocations = allocations_.size();
  s.liveBindings = bindings_.size();
  return s;
}

}  // namespace rl::relay

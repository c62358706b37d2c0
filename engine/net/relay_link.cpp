/*
 * Runs the link as a state machine driven by poll. start resolves the relay, opens the socket and
 * builds the bind; the first poll sends it and starts the clocks. A BindAck that opens moves the
 * link to Bound, and only then do send and the keepalive work. A timeout ends in Failed, where
 * poll does nothing more.
 */
#include "engine/net/relay_link.h"

#include <sys/socket.h>

#include <chrono>

namespace rl {

using relay::Kind;

namespace {
constexpr int kMaxReadsPerPoll = 1024;
}  // namespace

RelayLink::RelayLink(RelayEndpoint endpoint, RelayLinkSettings settings)
    : endpoint_(std::move(endpoint)), settings_(settings) {
  relay::initCrypto();
  // The extra byte lets an overlong datagram show as larger than kMaxDatagram in receive, rather
  // than pass as one cut to the limit.
  buffer_.resize(relay::kMaxDatagram + 1);
}

RelayLink::~RelayLink() { leave(); }

bool RelayLink::start() {
  relay_ = UdpAddress::resolve(endpoint_.address, endpoint_.port);
  if (!relay_ || !socket_.openAny(relay_->storage.ss_family)) {
    state_ = State::Failed;
    return false;
  }
  // Later binds of this peer must read as newer to the relay, across restarts
  // too, so the sequence is the wall clock in microseconds.
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
  // Encoded once per start, so every resend carries the same bytes and sequence.
  bind_ = relay::encodeBind(endpoint_.connectData, static_cast<uint64_t>(micros.count()), endpoint_.key);
  state_ = State::Binding;
  clockStarted_ = false;
  return true;
}

void RelayLink::sendBind(double now) {
  socket_.sendTo(*relay_, bind_);
  stats_.bytesSent += bind_.size();
  ++stats_.datagramsSent;
  lastBindSent_ = now;
}

void RelayLink::poll(double now, const Handler& handler) {
  if (state_ == State::Idle || state_ == State::Failed) return;
  if (!clockStarted_) {
    clockStarted_ = true;
    startedAt_ = lastHeard_ = now;
    sendBind(now);
  }
  // Reading comes before the timeouts, so an answer that waited in the socket through a long frame
  // still counts.
  receive(now, handler);
  if (state_ == State::Binding) {
    if (now - startedAt_ > settings_.bindTimeoutSeconds) return fail(handler);
    if (now - lastBindSent_ >= settings_.bindRetrySeconds) sendBind(now);
  } else if (state_ == State::Bound) {
    if (now - lastHeard_ > settings_.relayTimeoutSeconds) return fail(handler);
    // lastSent_ moves at these checks, not with each datagram. With a one second keepalive, data
    // sent 0.1 s after binding moves it to 1.0 at the next check, and the ping follows at about
    // 2.0.
    if (now - lastSent_ >= settings_.keepaliveSeconds) {
      // Data sent since the last check keeps the binding alive as well as a ping does.
      if (sentData_ || sendSealed(Kind::Ping, 0, {})) lastSent_ = now;
      sentData_ = false;
    }
  }
}

void RelayLink::receive(double now, const Handler& handler) {
  UdpAddress from;
  // Bounded, so a flood at our socket cannot hold the frame; the rest waits for the next poll.
  for (int read = 0; read < kMaxReadsPerPoll && (state_ == State::Binding || state_ == State::Bound); ++read) {
    // The handler may call leave during a datagram, so the loop looks at the state again before
    // each read.
    const std::optional<size_t> size = socket_.receive(buffer_, from);
    if (!size) return;
    ++stats_.datagramsReceived;
    stats_.bytesReceived += *size;
    if (!(from == *relay_) || *size > relay::kMaxDatagram) {
      ++stats_.dropped;
      continue;
    }
    handleDatagram(std::span(buffer_).first(*size), now, handler);
  }
}

void RelayLink::handleDatagram(std::span<const uint8_t> datagram, double now, const Handler& handler) {
  const std::optional<relay::SealedHeader> h = relay::decodeSealedHeader(datagram);
  // The session number is learned from the BindAck, so while binding that kind is let through
  // whatever session it names; it must still open with the key.
  const bool ours = h && (h->session == session_ || (state_ == State::Binding && h->kind == Kind::BindAck));
  if (!ours || !received_.fresh(h->sequence) ||
      !relay::open(datagram, relay::Direction::FromRelay, endpoint_.key, plain_)) {
    ++stats_.dropped;
    return;
  }
  // Recorded only after the datagram opened, so one that does not open cannot use up a sequence
  // number or move the window.
  received_.accept(h->sequence);
  lastHeard_ = now;
  switch (h->kind) {
    case Kind::BindAck:
      if (state_ == State::Bound) return;  // an answer to a resent bind
      state_ = State::Bound;
      // Session and slot are set before the handler hears of Bound, so it can send straight away.
      session_ = h->session;
      slot_ = h->slot;
      lastSent_ = now;
      return handler({Event::Kind::Bound, h->slot, {}});
    // The payload points into plain_, which the next datagram opened overwrites, even within the
    // same poll; a handler must copy what it keeps.
    case Kind::Data: return handler({Event::Kind::Data, h->slot, plain_});
    case Kind::PeerJoined: return handler({Event::Kind::PeerJoined, h->slot, {}});
    case Kind::PeerLeft: return handler({Event::Kind::PeerLeft, h->slot, {}});
    case Kind::Pong: return;
    default: ++stats_.dropped;  // kinds only peers send
  }
}

bool RelayLink::sendSealed(Kind kind, relay::Slot slot, std::span<const uint8_t> payload) {
  if (state_ != State::Bound || payload.size() > relay::kMaxPayload) return false;
  // The sequence number is used up even when the socket refuses the datagram, so a number is not
  // sealed twice.
  relay::sealInto(out_, {kind, session_, ++sent_, slot}, relay::Direction::ToRelay, payload, endpoint_.key);
  if (!socket_.sendTo(*relay_, out_)) return false;
  stats_.bytesSent += out_.size();
  ++stats_.datagramsSent;
  return true;
}

bool RelayLink::send(relay::Slot destination, std::span<const uint8_t> payload) {
  const bool sent = sendSealed(Kind::Data, destination, payload);
  sentData_ = sentData_ || sent;
  return sent;
}

void RelayLink::fail(const Handler& handler) {
  // State and socket are settled before the handler runs, so it already sees a failed link.
  state_ = State::Failed;
  socket_.close();
  handler({Event::Kind::Failed, 0, {}});
}

void RelayLink::leave() {
  // Leave has to be sealed and sent while the state is still Bound and the socket open. A second
  // call, such as the destructor's, sends nothing.
  if (state_ == State::Bound) sendSealed(Kind::Leave, 0, {});
  socket_.close();
  if (state_ != State::Failed) state_ = State::Idle;
}

}  // namespace rl

/*
 * Times a round trip to a relay node by sending a small datagram with a random nonce and waiting
 * for the echo that returns it. start() checks the address, opens a socket and sends the first
 * probe; repeated poll() calls then read echoes, resend and finally give up. Once roundTrip_ or
 * gaveUp_ is set, poll() leaves the socket alone.
 */
#include "engine/net/relay_probe.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sodium.h>

#include <algorithm>

#include "engine/net/relay_protocol.h"

namespace rl::relay {

ProbeDatagram encodeProbe(uint8_t kind, const ProbeNonce& nonce) {
  ProbeDatagram out{};
  out[0] = kind;
  std::copy(nonce.begin(), nonce.end(), out.begin() + 1);
  return out;
}

std::optional<ProbeNonce> decodeProbe(uint8_t kind, std::span<const uint8_t> datagram) {
  if (datagram.size() != kProbeSize || datagram[0] != kind) return std::nullopt;
  ProbeNonce nonce{};
  std::copy(datagram.begin() + 1, datagram.end(), nonce.begin());
  return nonce;
}

}  // namespace rl::relay

namespace rl {
namespace {

bool isNumericAddress(const std::string& host) {
  in6_addr scratch{};
  return inet_pton(AF_INET, host.c_str(), &scratch) == 1 || inet_pton(AF_INET6, host.c_str(), &scratch) == 1;
}

double secondsBetween(RelayProbe::Clock::time_point from, RelayProbe::Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

/// When the kernel received the socket's last datagram, on the wall clock; nothing when it cannot tell.
std::optional<std::chrono::system_clock::time_point> arrivalOfLastDatagram(int fd) {
  timeval stamp{};
  if (ioctl(fd, SIOCGSTAMP, &stamp) != 0) return std::nullopt;
  return std::chrono::system_clock::time_point(std::chrono::seconds(stamp.tv_sec) +
                                               std::chrono::microseconds(stamp.tv_usec));
}

}  // namespace

bool RelayProbe::start(const std::string& numericHost, uint16_t port) {
  // Set first so that each early return leaves poll() with nothing to do; cleared once the socket
  // is open and the nonce drawn.
  gaveUp_ = true;
  roundTrip_.reset();
  if (port == 0 || !isNumericAddress(numericHost)) return false;
  const std::optional<UdpAddress> node = UdpAddress::resolve(numericHost, port);
  if (!node || !socket_.openAny(node->storage.ss_family)) return false;
  node_ = *node;
  relay::initCrypto();
  randombytes_buf(nonce_.data(), nonce_.size());
  gaveUp_ = false;
  firstSent_ = Clock::now();
  send();
  return true;
}

void RelayProbe::send() {
  const relay::ProbeDatagram probe = relay::encodeProbe(relay::kProbeKind, nonce_);
  socket_.sendTo(node_, probe);
  lastSent_ = Clock::now();
  // Kernel arrival stamps are on the wall clock, so the send is noted there too; lastSent_ serves
  // the resend timer and the fallback.
  lastSentWall_ = std::chrono::system_clock::now();
}

std::optional<double> RelayProbe::poll() {
  if (roundTrip_ || gaveUp_) return roundTrip_;
  std::array<uint8_t, relay::kProbeSize + 1> buffer{};
  UdpAddress from;
  while (std::optional<size_t> size = socket_.receive(buffer, from)) {
    // receive() reports the full length even of a datagram cut to fit the buffer, so larger ones
    // must be dropped before the span below is built.
    if (!(from == node_) || *size > relay::kProbeSize) continue;
    const auto echoed = relay::decodeProbe(relay::kProbeEchoKind, std::span(buffer.data(), *size));
    if (!echoed || *echoed != nonce_) continue;
    // Measured from the last send (an echo of an earlier probe only makes it
    // look nearer) to the kernel's arrival stamp, so the frame that reads the
    // echo adds nothing; without a stamp, to now.
    const auto arrived = arrivalOfLastDatagram(socket_.fd());
    // A wall clock set back in between gives a negative difference, which like -1 selects the
    // steady clock. Sent at 10.000 and stamped 10.042 gives 0.042.
    const double stamped = arrived ? std::chrono::duration<double>(*arrived - lastSentWall_).count() : -1;
    roundTrip_ = stamped >= 0 ? stamped : secondsBetween(lastSent_, Clock::now());
    socket_.close();
    return roundTrip_;
  }
  const Clock::time_point now = Clock::now();
  // Tested before the resend: with frequent polling, probes leave at about 0, 0.5, 1.0 and 1.5
  // seconds, and at 2.0 the socket closes instead.
  if (secondsBetween(firstSent_, now) >= kGiveUpSeconds) {
    gaveUp_ = true;
    socket_.close();
  } else if (secondsBetween(lastSent_, now) >= kResendSeconds) {
    send();
  }
  return std::nullopt;
}

}  // namespace rl

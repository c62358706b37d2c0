/*
 * Wraps IPv4 and IPv6 addresses and a non-blocking UDP socket. UdpAddress::resolve() produces the
 * addresses that open() binds to and sendTo() targets, while receive() fills one in for the
 * sender. The socket object alone owns its descriptor, with -1 meaning closed, and in that state
 * sending, receiving and waiting fail quietly.
 */
#include "engine/net/relay_udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <utility>

namespace rl {

std::optional<UdpAddress> UdpAddress::resolve(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  // A host name may block here on a lookup; a numeric address does not. An empty host gives the
  // loopback address, since AI_PASSIVE is not set. Only the first result is used.
  if (getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
    return std::nullopt;
  UdpAddress a;
  std::memcpy(&a.storage, found->ai_addr, found->ai_addrlen);
  a.length = found->ai_addrlen;
  freeaddrinfo(found);
  return a;
}

uint16_t UdpAddress::port() const {
  if (storage.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
  if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
  return 0;
}

std::string UdpAddress::text() const {
  char host[INET6_ADDRSTRLEN] = "?";
  if (storage.ss_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(storage).sin_addr, host, sizeof host);
  else if (storage.ss_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(storage).sin6_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(port());
}

// For IPv4 and IPv6 only address and port count, so padding or flow information filled in by the
// kernel cannot make equal peers differ. An IPv4 address never equals its IPv6-mapped form, as the
// families differ.
bool UdpAddress::operator==(const UdpAddress& other) const {
  if (storage.ss_family != other.storage.ss_family) return false;
  if (storage.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(storage);
    const auto& b = reinterpret_cast<const sockaddr_in&>(other.storage);
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
  }
  if (storage.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(storage);
    const auto& b = reinterpret_cast<const sockaddr_in6&>(other.storage);
    return a.sin6_port == b.sin6_port && std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0;
  }
  return length == other.length && std::memcmp(&storage, &other.storage, length) == 0;
}

// Must hash only fields that operator== compares, or equal addresses could land in different
// buckets.
size_t UdpAddressHash::operator()(const UdpAddress& a) const {
  std::string_view bytes;
  if (a.storage.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(a.storage);
    // The shift leaves the low 16 bits to the port, so each IPv4 address and port pair forms a
    // distinct number.
    return std::hash<uint64_t>{}(uint64_t{in.sin_addr.s_addr} << 16 | in.sin_port);
  }
  if (a.storage.ss_family == AF_INET6) {
    const auto& in = reinterpret_cast<const sockaddr_in6&>(a.storage);
    bytes = {reinterpret_cast<const char*>(&in.sin6_addr), sizeof in.sin6_addr};
    return std::hash<std::string_view>{}(bytes) ^ in.sin6_port;
  }
  return 0;
}

RelayUdpSocket::~RelayUdpSocket() { close(); }

// The source is left at -1, so its destructor does not close the descriptor that moved here.
RelayUdpSocket::RelayUdpSocket(RelayUdpSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RelayUdpSocket& RelayUdpSocket::operator=(RelayUdpSocket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool RelayUdpSocket::open(const std::string& host, uint16_t port) {
  // Any earlier socket is gone even when this open fails. With port 0 the kernel picks a free
  // port, which localPort() then reports.
  close();
  const std::optional<UdpAddress> address = UdpAddress::resolve(host, port);
  if (!address) return false;
  fd_ = ::socket(address->storage.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address->storage), address->length) != 0) {
    close();
    return false;
  }
  return true;
}

// The family has to match that of the addresses later passed to sendTo().
bool RelayUdpSocket::openAny(int family) { return open(family == AF_INET6 ? "::" : "0.0.0.0", 0); }

void RelayUdpSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint16_t RelayUdpSocket::localPort() const {
  UdpAddress a;
  a.length = sizeof a.storage;
  if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&a.storage), &a.length) != 0) return 0;
  return a.port();
}

bool RelayUdpSocket::sendTo(const UdpAddress& to, std::span<const uint8_t> datagram) const {
  if (fd_ < 0) return false;
  const ssize_t sent = ::sendto(fd_, datagram.data(), datagram.size(), 0,
                                reinterpret_cast<const sockaddr*>(&to.storage), to.length);
  return sent == static_cast<ssize_t>(datagram.size());
}

// MSG_TRUNC makes the result the datagram's real length, which can exceed the buffer: 1500 bytes
// arriving for a 10-byte buffer return 1500 with 10 stored. Callers must compare before using it
// as a span's size. An empty datagram returns 0, while no datagram waiting or an error returns
// nothing.
std::optional<size_t> RelayUdpSocket::receive(std::span<uint8_t> buffer, UdpAddress& from) const {
  if (fd_ < 0) return std::nullopt;
  // The kernel reads this as the room available and overwrites it with the address's length, so it
  // is reset for each call.
  from.length = sizeof from.storage;
  const ssize_t got = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from.storage), &from.length);
  if (got < 0) return std::nullopt;
  return static_cast<size_t>(got);
}

// Zero returns at once and a negative timeout waits without limit. A timeout, an error and an
// interrupting signal all give false.
bool RelayUdpSocket::wait(int timeoutMs) const {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

}  // namespace rl

#pragma once
// A non-blocking UDP socket (IPv4 or IPv6) for the relay's datagrams, with the
// source of every datagram it reads. Both ends of the relay use it.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace rl {

/// A socket address that can be compared and hashed.
struct UdpAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  /// Resolves a numeric address or a name; nothing when it does not resolve.
  static std::optional<UdpAddress> resolve(const std::string& host, uint16_t port);
  uint16_t port() const;
  std::string text() const;
  bool operator==(const UdpAddress& other) const;
};

struct UdpAddressHash {
  size_t operator()(const UdpAddress& a) const;
};

class RelayUdpSocket {
 public:
  RelayUdpSocket() = default;
  ~RelayUdpSocket();
  RelayUdpSocket(RelayUdpSocket&& other) noexcept;
  RelayUdpSocket& operator=(RelayUdpSocket&& other) noexcept;
  RelayUdpSocket(const RelayUdpSocket&) = delete;
  RelayUdpSocket& operator=(const RelayUdpSocket&) = delete;

  /// Binds to host:port (port 0: any free port). False, with the socket closed, when that fails.
  bool open(const std::string& host, uint16_t port);
  /// Binds to the wildcard address of `family` (AF_INET or AF_INET6) on a free port.
  bool openAny(int family);
  bool isOpen() const { return fd_ >= 0; }
  void close();

  /// The port the socket is bound to.
  uint16_t localPort() const;
  int fd() const { return fd_; }

  /// Sends one datagram; false when the kernel refused it (full buffer, unreachable).
  bool sendTo(const UdpAddress& to, std::span<const uint8_t> datagram) const;
  /// Reads one waiting datagram into `buffer`; its size, or nothing when none waits.
  /// A datagram longer than the buffer is cut and reported with its full size, so
  /// the caller can tell and drop it.
  std::optional<size_t> receive(std::span<uint8_t> buffer, UdpAddress& from) const;
  /// Waits until a datagram is waiting or `timeoutMs` passes; true when one waits.
  bool wait(int timeoutMs) const;

 private:
  int fd_ = -1;
};

}  // namespace rl

#pragma once
// A bare UDP socket for tests that play a client written from the wire format
// alone: ENet's connect request and the handshake in front of it are built
// byte by byte here, without the game's code, and every byte sent and received
// is counted.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rl::test {

class RawUdpSocket {
 public:
  /// Bound to `ip` (any 127.x.y.z works on loopback) on a port the system picks.
  explicit RawUdpSocket(const std::string& ip = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at = address(ip, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
      close();
      return;
    }
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~RawUdpSocket() { close(); }
  RawUdpSocket(const RawUdpSocket&) = delete;
  RawUdpSocket& operator=(const RawUdpSocket&) = delete;

  bool ok() const { return fd_ >= 0; }

  void sendTo(uint16_t port, const std::vector<uint8_t>& datagram, const std::string& ip = "127.0.0.1") {
    sockaddr_in to = address(ip, port);
    if (::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0)
      bytesSent += datagram.size();
  }
  /// The port the system bound this socket to.
  uint16_t localPort() const {
    sockaddr_in at{};
    socklen_t length = sizeof at;
    return ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length) == 0 ? ntohs(at.sin_port) : 0;
  }
  /// Every datagram waiting now, with where it came from (dotted address, port).
  std::vector<std::pair<std::pair<std::string, uint16_t>, std::vector<uint8_t>>> receiveFrom() {
    std::vector<std::pair<std::pair<std::string, uint16_t>, std::vector<uint8_t>>> got;
    std::array<uint8_t, 2048> buffer;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    for (ssize_t n; (n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length)) > 0;
         length = sizeof from) {
      char ip[INET_ADDRSTRLEN] = "";
      ::inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
      got.push_back({{ip, ntohs(from.sin_port)}, std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)});
      bytesReceived += static_cast<size_t>(n);
    }
    return got;
  }
  /// Every datagram waiting now.
  std::vector<std::vector<uint8_t>> receive() {
    std::vector<std::vector<uint8_t>> got;
    std::array<uint8_t, 2048> buffer;
    for (ssize_t n; (n = ::recv(fd_, buffer.data(), buffer.size(), 0)) > 0;) {
      got.emplace_back(buffer.begin(), buffer.begin() + n);
      bytesReceived += static_cast<size_t>(n);
    }
    return got;
  }

  size_t bytesSent = 0, bytesReceived = 0;

 private:
  static sockaddr_in address(const std::string& ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    return a;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

namespace raw {

inline void bigEndian(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

/// ENet's connect request, 52 bytes: header (peer id 0xFFF with the sent-time
/// flag, sent time), then the connect command (type 2 with the acknowledge flag,
/// channel 0xFF, reliable sequence 1) and its fields, big-endian.
inline std::vector<uint8_t> enetConnect(uint32_t connectId, uint32_t data) {
  std::vector<uint8_t> d;
  bigEndian(d, 0x8FFF, 2);     // sent-time flag | peer id 0xFFF
  bigEndian(d, 0x1234, 2);     // sent time
  d.push_back(0x82);           // CONNECT | ACKNOWLEDGE
  d.push_back(0xFF);           // channel
  bigEndian(d, 1, 2);          // reliable sequence number
  bigEndian(d, 0, 2);          // outgoing peer id
  d.push_back(0xFF);           // incoming session id
  d.push_back(0xFF);           // outgoing session id
  bigEndian(d, 1400, 4);       // mtu
  bigEndian(d, 32768, 4);      // window size
  bigEndian(d, 2, 4);          // channel count
  bigEndian(d, 0, 4);          // incoming bandwidth
  bigEndian(d, 0, 4);          // outgoing bandwidth
  bigEndian(d, 5000, 4);       // packet throttle interval
  bigEndian(d, 2, 4);          // throttle acceleration
  bigEndian(d, 2, 4);          // throttle deceleration
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(connectId >> (8 * i)));  // kept as sent
  bigEndian(d, data, 4);       // user data: the cookie
  return d;
}

/// The handshake's hello: magic FF FE 'R' 'L', type 1, version 1, zero padding to 32 bytes.
inline std::vector<uint8_t> hello() {
  std::vector<uint8_t> d{0xFF, 0xFE, 'R', 'L', 1, 1};
  d.resize(32, 0);
  return d;
}

/// The cookie of a challenge (magic, type 2, version 1, cookie little-endian).
inline std::optional<uint32_t> cookieOf(const std::vector<uint8_t>& d) {
  if (d.size() != 10 || d[0] != 0xFF || d[1] != 0xFE || d[4] != 2) return std::nullopt;
  return uint32_t{d[6]} | uint32_t{d[7]} << 8 | uint32_t{d[8]} << 16 | uint32_t{d[9]} << 24;
}

}  // namespace raw
}  // namespace rl::test

#pragma once
// A UDP port on the loopback address that nothing holds right now, chosen by the
// system, so tests never depend on a fixed port another program may hold and
// tests running side by side never meet. The port is released before it is
// returned; the system hands out ports in an order that makes a clash with the
// next bind unlikely.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace rl::test {

inline uint16_t freeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) throw std::runtime_error("no UDP socket for a free port");
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof at;
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("no free UDP port on 127.0.0.1");
  return ntohs(at.sin_port);
}

}  // namespace rl::test

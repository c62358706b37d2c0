#pragma once
// An HTTP/1.1 server (Boost.Beast) that answers through a Dispatcher.
//
// Limits: a request's headers and body are bounded (431 and 413, then the
// connection closes); a connection that sends nothing for `readTimeout`, or
// trickles a request slower than that, is closed; at most `maxConnections`
// are served at once, and at most `maxConnectionsPerAddress` from one address
// (further ones are closed on accept), so one caller cannot hold every slot. Handlers run on the
// server's own threads, one request per connection at a time.
//
// stop() is graceful: it stops accepting, closes idle keep-alive connections,
// lets requests in flight finish and their answers be written (up to the grace
// period), then ends the threads.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>

#include "server/http/dispatcher.h"

namespace rl::http {

struct HttpServerSettings {
  size_t maxBodyBytes = 16 * 1024;
  size_t maxHeaderBytes = 8 * 1024;
  std::chrono::milliseconds readTimeout{10'000};
  size_t maxConnections = 1024;
  size_t maxConnectionsPerAddress = 64;  ///< per IPv4 address or IPv6 /64
  int threads = 4;
};

class HttpServer {
 public:
  HttpServer(const Dispatcher& dispatcher, HttpServerSettings settings, std::shared_ptr<spdlog::logger> log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Binds (port 0 picks a free one) and starts serving; returns the bound
  /// port. Throws std::system_error when the address cannot be bound.
  uint16_t start(const std::string& address, uint16_t port);
  void stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
  uint16_t port() const;
  /// The event loop the server's threads run; other parts of a service
  /// process (UDP sockets, timers) may run their work on it too.
  boost::asio::io_context& io();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rl::http

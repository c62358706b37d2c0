/*
 * Answers HTTP requests from a background thread, so that client code can be tested without a real
 * network. The constructor opens the listening socket, learns its port and starts the thread; the
 * destructor raises the stop flag, waits for the thread and only then closes the socket. The
 * thread takes one client after another and looks the path up in a table that does not change
 * after construction, so the table needs no lock. The stop flag is the state both threads touch,
 * and it is atomic.
 */
#pragma once
// A throwaway HTTP/1.0 server on a free loopback port, for clients under
// test: each path answers with a fixed status and body, or never answers
// ("hang"), one connection at a time, until the server is destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace rl::test {

class TinyHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    bool hang = false;  ///< read the request, then say nothing
  };

  explicit TinyHttpServer(std::map<std::string, Reply> routes) : routes_(std::move(routes)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname then reads back. Tests running
    // side by side therefore don't fight over a port.
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket and the port are ready, because the thread uses the listener
    // at once.
    thread_ = std::thread([this] { serve(); });
  }
  ~TinyHttpServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  // Usable as soon as the constructor returns: the socket is already listening, so an early
  // connection waits in its queue.
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 50 ms limit lets an idle thread look at the stop flag regularly; a plain accept would
      // block, and the destructor's join with it.
      if (::poll(&p, 1, 50) <= 0) continue;
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      answer(client);
      ::close(client);
    }
  }
  void answer(int client) {
    std::string request;
    char buffer[2048];
    // Reads up to the blank line that ends the headers and searches the whole text each time,
    // since the four characters may be split between two reads. A client that closes, or stays
    // silent for a second, gets no answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) return;
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    // Takes the text between the first two spaces: in "GET /a HTTP/1.0" it starts at 4 and is 2
    // long, giving "/a". A query string stays part of the path and must be in the table too.
    size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    auto it = routes_.find(path);
    Reply reply = it == routes_.end() ? Reply{404, "", false} : it->second;
    // Holds the connection open without a byte until the server is destroyed. Since there is one
    // thread, no other client is answered from then on.
    if (reply.hang) {
      while (!stop_) ::usleep(20'000);
      return;
    }
    std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                       std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    // The flag on the send keeps a client that has already hung up from ending the test process
    // with SIGPIPE.
    std::string all = head + reply.body;
    ::send(client, all.data(), all.size(), MSG_NOSIGNAL);
  }

  std::map<std::string, Reply> routes_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace rl::test

/*
 * Serves HTTP with a pool of threads on one io_context. onAccept() applies the connection limits
 * and makes a Session, which loops through read(), onRead(), the dispatcher and write() until an
 * error, a refusal or the end of keep-alive closes it. A Session lives as long as a pending
 * handler holds it, and its destructor gives back its place in live_ and perAddress_. stop() sets
 * stopping_, which the accept loop and the sessions test, and later joins the threads.
 */
#include "server/http/http_server.h"

#include <atomic>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>

#include "server/http/rate_limiter.h"
#include "server/http/url.h"

namespace rl::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

namespace {

// For "/a?x=1" the path is "/a" and the query text "x=1"; without '?' substr() takes the whole
// target. Header names are stored in lower case, so lookups must use it too, and the last of
// several equal names wins.
Request toRequest(const bhttp::request<bhttp::string_body>& in, const std::string& remote) {
  Request request;
  request.method = std::string(in.method_string());
  const std::string_view target(in.target().data(), in.target().size());
  const size_t question = target.find('?');
  request.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) request.query = parseQuery(target.substr(question + 1));
  for (const auto& field : in) {
    std::string name(field.name_string());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    request.headers[name] = std::string(field.value());
  }
  request.body = in.body();
  request.remoteAddress = remote;
  return request;
}

bhttp::response<bhttp::string_body> toBeast(const Response& out, unsigned version, bool keepAlive) {
  bhttp::response<bhttp::string_body> response{static_cast<bhttp::status>(out.status), version};
  response.set(bhttp::field::server, "rodalivre-services");
  if (!out.contentType.empty()) response.set(bhttp::field::content_type, out.contentType);
  // Applied after the two above, so a handler's header replaces them; prepare_payload() runs last
  // because it takes Content-Length from the body.
  for (const auto& [name, value] : out.headers) response.set(name, value);
  response.body() = out.body;
  response.keep_alive(keepAlive);
  response.prepare_payload();
  return response;
}

}  // namespace

class HttpServer::Impl {
 public:
  class Session;

  Impl(const Dispatcher& dispatcher, HttpServerSettings settings, std::shared_ptr<spdlog::logger> log)
      : dispatcher_(dispatcher), settings_(settings), log_(std::move(log)) {}

  uint16_t start(const std::string& address, uint16_t port);
  void stop(std::chrono::milliseconds grace);
  uint16_t port() const { return port_; }
  asio::io_context& io() { return io_; }

  void accept();
  void onAccept(beast::error_code ec, tcp::socket socket);
  /// Counts a new connection of `remote`; false when its network already holds its share.
  bool admit(const std::string& remote);
  void release(const std::string& remote);

  // Sessions read everything declared before io_; destroying io_ destroys the
  // sessions its handlers still hold, so those members must outlive it.
  const Dispatcher& dispatcher_;
  HttpServerSettings settings_;
  std::shared_ptr<spdlog::logger> log_;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> live_{0};
  std::mutex perAddressMutex_;
  std::unordered_map<std::string, size_t> perAddress_;  ///< open connections by addressKey()
  std::mutex sessionsMutex_;
  std::list<std::weak_ptr<Session>> sessions_;
  asio::io_context io_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  tcp::acceptor acceptor_{io_};
  std::vector<std::thread> threads_;
  uint16_t port_ = 0;
};

class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket&& socket, std::string remote, Impl& server)
      : stream_(std::move(socket)), server_(server), remote_(std::move(remote)) {
    beast::error_code ec;
    stream_.socket().set_option(tcp::no_delay(true), ec);  // answers are small; never wait to coalesce them
    ++server_.live_;
  }
  ~Session() {
    server_.release(remote_);
    --server_.live_;
  }

  // Separate from the constructor because shared_from_this() works only once a shared_ptr owns the
  // object. dispatch() moves the work to the session's strand.
  void run() { asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::read, shared_from_this())); }

  /// Ends a connection that waits for its next request; one whose request is being answered finishes it first.
  void closeIfIdle() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      if (self->reading_) self->stream_.cancel();
    });
  }

 private:
  void read() {
    if (server_.stopping_) return close();
    // A parser handles one message, so each request gets a new one; buffer_ stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(server_.settings_.maxBodyBytes);
    parser_->header_limit(static_cast<uint32_t>(server_.settings_.maxHeaderBytes));
    stream_.expires_after(server_.settings_.readTimeout);
    reading_ = true;
    bhttp::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onRead, shared_from_this()));
  }

  void onRead(beast::error_code ec, size_t) {
    reading_ = false;
    if (ec == bhttp::error::body_limit) return refuse(413, "request body too large");
    if (ec == bhttp::error::header_limit) return refuse(431, "request headers too large");
    if (ec == bhttp::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted)
      return close();
    if (ec) {
      // An error with nothing received is a plain disconnect; once bytes have come, the client
      // gets an answer.
      if (parser_->is_header_done() || buffer_.size() > 0) return refuse(400, "malformed request");
      return close();
    }
    const auto& in = parser_->get();
    Request request = toRequest(in, remote_);
    // The handler runs right here and occupies one pool thread until it returns, so slow handlers
    // hold up other connections when all threads are busy.
    const Response response = server_.dispatcher_.dispatch(request);
    write(toBeast(response, in.version(), in.keep_alive() && !server_.stopping_));
  }

  void refuse(int status, const std::string& message) {
    // 11 is Beast's number for HTTP/1.1. The connection closes, because the unread rest of a
    // refused request would be taken for the next one.
    write(toBeast(HttpError(status, message).toResponse(), 11, false));
  }

  void write(bhttp::response<bhttp::string_body> response) {
    // async_write() only refers to the response, so the handler's shared_ptr keeps it alive until
    // the write ends.
    auto held = std::make_shared<bhttp::response<bhttp::string_body>>(std::move(response));
    stream_.expires_after(server_.settings_.readTimeout);
    bhttp::async_write(stream_, *held, [self = shared_from_this(), held](beast::error_code ec, size_t) {
      if (ec || !held->keep_alive()) return self->close();
      self->read();
    });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  Impl& server_;
  std::string remote_;
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  // Touched only on the strand, which is why closeIfIdle() posts instead of testing it directly.
  bool reading_ = false;
};

uint16_t HttpServer::Impl::start(const std::string& address, uint16_t port) {
  const tcp::endpoint endpoint{asio::ip::make_address(address), port};
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  port_ = acceptor_.local_endpoint().port();
  work_.emplace(io_.get_executor());
  accept();
  // Threads start last, with the acceptor listening and one accept queued; a failure above throws
  // with threads_ empty, which stop() takes as never started. A setting of 0 or less gives one
  // thread.
  for (int i = 0; i < std::max(1, settings_.threads); ++i) threads_.emplace_back([this] { io_.run(); });
  return port_;
}

void HttpServer::Impl::accept() {
  // Each socket gets its own strand, so a session's handlers never overlap and its members need no
  // lock.
  acceptor_.async_accept(asio::make_strand(io_), beast::bind_front_handler(&Impl::onAccept, this));
}

void HttpServer::Impl::onAccept(beast::error_code ec, tcp::socket socket) {
  if (ec == asio::error::operation_aborted || stopping_) return;
  if (!ec) {
    beast::error_code ignored;
    const auto endpoint = socket.remote_endpoint(ignored);
    const std::string remote = ignored ? std::string() : endpoint.address().to_string();
    // live_ is tested first so that a connection refused for the total takes no share in admit().
    // Only one accept is pending at a time, so live_ cannot grow between this test and the Session
    // constructor.
    if (live_ >= settings_.maxConnections || !admit(remote)) {
      socket.close(ignored);
    } else {
      auto session = std::make_shared<Session>(std::move(socket), remote, *this);
      {
        std::lock_guard lock(sessionsMutex_);
        // Purged on each admitted connection, so the list does not grow with all connections ever
        // made.
        sessions_.remove_if([](const std::weak_ptr<Session>& s) { return s.expired(); });
        sessions_.push_back(session);
      }
      session->run();
    }
  }
  accept();
}

// With a limit of 2 the first two connections find 0 and 1 and are counted; the third finds 2 and
// is refused. A true result must be matched by one release(), which ~Session() makes.
bool HttpServer::Impl::admit(const std::string& remote) {
  std::lock_guard lock(perAddressMutex_);
  size_t& open = perAddress_[addressKey(remote)];
  if (open >= settings_.maxConnectionsPerAddress) return false;
  ++open;
  return true;
}

void HttpServer::Impl::release(const std::string& remote) {
  std::lock_guard lock(perAddressMutex_);
  auto it = perAddress_.find(addressKey(remote));
  if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
}

// Must be called from outside the pool, as it joins those threads. exchange() lets one caller
// through, and stopping_ is never cleared, so a new run needs a new server.
void HttpServer::Impl::stop(std::chrono::milliseconds grace) {
  if (threads_.empty() || stopping_.exchange(true)) return;
  asio::post(io_, [this] {
    beast::error_code ignored;
    // Closing it aborts the pending accept, whose handler then does not start another.
    acceptor_.close(ignored);
  });
  {
    std::lock_guard lock(sessionsMutex_);
    for (auto& weak : sessions_)
      if (auto session = weak.lock()) session->closeIfIdle();
  }
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (live_ > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (live_ > 0) log_->warn("stopping with {} connections still open", live_.load());
  work_.reset();
  io_.stop();
  for (auto& thread : threads_) thread.join();
  threads_.clear();
}

HttpServer::HttpServer(const Dispatcher& dispatcher, HttpServerSettings settings, std::shared_ptr<spdlog::logger> log)
    : impl_(std::make_unique<Impl>(dispatcher, settings, std::move(log))) {}
// After an explicit stop() this returns at once; otherwise it joins the threads before the members
// they use are destroyed.
HttpServer::~HttpServer() { stop(std::chrono::milliseconds(0)); }
uint16_t HttpServer::start(const std::string& address, uint16_t port) { return impl_->start(address, port); }
void HttpServer::stop(std::chrono::milliseconds grace) { impl_->stop(grace); }
uint16_t HttpServer::port() const { return impl_->port(); }
asio::io_context& HttpServer::io() { return impl_->io(); }

}  // namespace rl::http

// The HTTP framework over real loopback connections.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "server/http/http_server.h"
#include "tests/server/blocking_http.h"

namespace rl::http {
namespace {

std::shared_ptr<spdlog::logger> quietLog() {
  return std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::null_sink_mt>());
}

// SetUp registers the routes but does not start the server, so a test can still change settings or
// add a route before it calls start(). The server is declared after the dispatcher, router and
// metrics, so it is destroyed before them.
struct ServerFixture : ::testing::Test {
  Router router;
  Metrics metrics;
  Dispatcher dispatcher{router, metrics, quietLog()};
  HttpServerSettings settings;
  std::unique_ptr<HttpServer> server;
  std::string base;

  void SetUp() override {
    settings.maxBodyBytes = 1024;
    router.add("GET", "/things/{id}", [](Request& r) { return Response::json(200, {{"id", r.param("id")}, {"q", r.query["q"]}}); });
    router.add("POST", "/echo", [](Request& r) { return Response::json(201, r.jsonBody()); });
    router.add("GET", "/limited", [](Request&) -> Response { throw HttpError(429, "slow down", std::chrono::seconds(7)); });
    router.add("GET", "/broken", [](Request&) -> Response { throw std::runtime_error("secret detail"); });
  }
  // Port 0 lets the system pick a free port, so parallel runs do not collide; the address can be
  // put together only once start has returned the real one.
  void start() {
    server = std::make_unique<HttpServer>(dispatcher, settings, quietLog());
    const uint16_t port = server->start("127.0.0.1", 0);
    base = "http://127.0.0.1:" + std::to_string(port);
  }
  // The pointer is still null if a test ends before it calls start().
  void TearDown() override {
    if (server) server->stop();
  }
};

TEST_F(ServerFixture, AnswersByMethodAndPathWithTheRightStatus) {
  start();
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    long status;
    // Text the reply must contain; an empty string is found in any body, so such a row checks the
    // status alone.
    const char* bodyHas;
  };
  // The last row's 2000 spaces are not JSON either, but they exceed the 1024 bytes allowed in
  // SetUp, and the size has to be what decides: 413 and not 400.
  const Case cases[] = {
      {"GET", "/things/abc?q=x%20y", "", 200, R"("id":"abc")"},
      {"GET", "/things/abc?q=x%20y", "", 200, R"("q":"x y")"},
      {"POST", "/echo", R"({"a":1})", 201, R"("a":1)"},
      {"POST", "/echo", "[1,2]", 400, "JSON object"},          // arrays are not request bodies
      {"POST", "/echo", "{not json", 400, "JSON object"},
      {"GET", "/nothing", "", 404, "no such resource"},
      {"DELETE", "/echo", "", 405, "method not allowed"},      // path known under another method
      {"GET", "/things", "", 404, ""},                         // a capture needs its segment
      {"GET", "/broken", "", 500, "internal error"},
      {"POST", "/echo", std::string(2000, ' '), 413, "too large"},
  };
  for (const Case& c : cases) {
    const auto reply = test::httpRequest(c.method, base + c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << c.method << ' ' << c.path;
    EXPECT_NE(reply.body.find(c.bodyHas), std::string::npos) << c.path << ": " << reply.body;
    // The text of an exception that is not an HttpError must stay inside the server; the caller
    // sees a general message.
    EXPECT_EQ(reply.body.find("secret detail"), std::string::npos);
  }
}

TEST_F(ServerFixture, OversizedHeadersAreRefused) {
  start();
  const auto reply = test::httpRequest("GET", base + "/things/a", "", {"X-Pad: " + std::string(10000, 'h')});
  EXPECT_EQ(reply.status, 431);
  EXPECT_EQ(test::httpRequest("GET", base + "/things/a").status, 200);  // and the server goes on
}

TEST_F(ServerFixture, OneAddressCannotHoldEveryConnection) {
  // Has to be set before start(), which hands the settings to the server.
  settings.maxConnectionsPerAddress = 3;
  start();
  boost::asio::io_context io;
  std::vector<boost::asio::ip::tcp::socket> held;
  for (int i = 0; i < 4; ++i) {
    held.emplace_back(io);
    held.back().connect({boost::asio::ip::make_address("127.0.0.1"), server->port()});
  }
  // The fourth is closed at once; the three others stay open until they speak or time out.
  char byte;
  boost::system::error_code ec;
  // Blocks until the server closes the connection, which shows up as end of file.
  held.back().read_some(boost::asio::buffer(&byte, 1), ec);
  EXPECT_EQ(ec, boost::asio::error::eof);
  held.pop_back();
  held.clear();  // closing them frees the address's share
  // The server learns of the closed sockets on its own threads. Without the pause the next request
  // could still be counted against the full share of the same address.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(test::httpRequest("GET", base + "/things/a").status, 200);
}

TEST_F(ServerFixture, TooManyRequestsCarriesRetryAfter) {
  start();
  const auto reply = test::httpRequest("GET", base + "/limited");
  EXPECT_EQ(reply.status, 429);
  // The seconds(7) thrown by the route come back as a plain number of seconds, under the
  // lower-case name that httpRequest stores.
  EXPECT_EQ(reply.headers.at("retry-after"), "7");
}

// Three different ids add up in one series, and a path without a route is counted as "unmatched".
// Otherwise each new path a client tries would add a series to the metrics.
TEST_F(ServerFixture, MetricsCountRequestsByRoutePatternNotByPath) {
  start();
  for (const char* id : {"a", "b", "c"}) test::httpRequest("GET", base + "/things/" + id);
  test::httpRequest("GET", base + "/random/path/1");
  const std::string text = metrics.render();
  EXPECT_NE(text.find(R"(rl_http_requests_total{route="/things/{id}",method="GET",status="200"} 3)"), std::string::npos)
      << text;
  EXPECT_NE(text.find(R"(route="unmatched")"), std::string::npos);
  EXPECT_EQ(text.find("/random/path"), std::string::npos);
  EXPECT_NE(text.find(R"(rl_http_request_duration_seconds_count{route="/things/{id}"} 3)"), std::string::npos);
}

TEST_F(ServerFixture, StopLetsARequestInFlightFinish) {
  std::promise<void> entered;
  std::atomic<bool> release{false};
  // The handler uses the test's locals by reference, so the server must have finished with it
  // before the test returns. set_value may run only once, so the route can be requested only once.
  router.add("GET", "/slow", [&](Request&) {
    entered.set_value();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Response::json(200, {{"done", true}});
  });
  start();
  // Both the request and the stop block, so each gets a thread of its own while the test decides
  // when the handler may finish.
  auto reply = std::async(std::launch::async, [&] { return test::httpRequest("GET", base + "/slow"); });
  entered.get_future().wait();
  auto stopped = std::async(std::launch::async, [&] { server->stop(std::chrono::seconds(5)); });
  // Gives stop time to begin while the handler is still held; released earlier, the request might
  // finish before the stop and the test would prove nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  release = true;
  stopped.wait();
  EXPECT_EQ(reply.get().status, 200);
  // Status 0 means that the request did not complete.
  EXPECT_EQ(test::httpRequest("GET", base + "/things/x").status, 0);  // no longer accepting
}

TEST_F(ServerFixture, ASilentConnectionIsClosedAfterTheReadTimeout) {
  settings.readTimeout = std::chrono::milliseconds(100);
  start();
  // A raw connection that never sends: the server must close it on its own.
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), server->port()});
  char byte;
  boost::system::error_code ec;
  // The socket has no timeout of its own, so this read returns only when the server gives up after
  // its 100 ms.
  socket.read_some(boost::asio::buffer(&byte, 1), ec);
  EXPECT_EQ(ec, boost::asio::error::eof);
}

}  // namespace
}  // namespace rl::http

// Real sockets through a bad network: a forwarder of our own drops a fifth of
// the datagrams each way and holds the rest 100 ms plus jitter (so they also
// overtake each other). Every join still succeeds, and a remote copy still
// converges to the owner's pose.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/net/session_fixture.h"
#include "tests/net/udp_impairment.h"

namespace rl::test {
namespace {

constexpr Impairment kBadNetwork{.loss = 0.2, .delayMs = 100, .jitterMs = 30, .seed = 12};

/// A host over UDP whose clients reach it through the forwarder only.
struct LossySession {
  LossySession() : session(Medium::Udp), forwarder(session.port(), kBadNetwork) {
    // ENet's own timeouts as the game uses them; the session's short test ones assume a clean loopback.
    session.udp = UdpSettings{};
    session.udp.maxPeers = 32;
  }
  Peer& client(const std::string& name) {
    Peer& p = session.add(name);
    static_cast<UdpTransport*>(p.net->transport())->setConnectionData("127.0.0.1", forwarder.port());
    EXPECT_TRUE(p.net->startClient());
    return p;
  }
  /// Frames paced at the game's 60 a second of real time (ENet's clocks are
  /// real), the forwarder pumped between them, until done() or `seconds` pass.
  bool runUntil(const std::function<bool()>& done, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int frame = 0; Clock::now() - start < std::chrono::duration<double>(seconds); ++frame) {
      forwarder.pump();
      if (done()) return true;
      session.frame();
      std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t{1000000} * (frame + 1) / 60));
    }
    return done();
  }

  Session session;
  UdpImpairment forwarder;
};

TEST(LossyNetwork, TwentyJoinsAtAFifthLostAndAHundredMillisecondsDelayAllSucceed) {
  LossySession s;
  ASSERT_TRUE(s.forwarder.ok());
  Peer& host = s.session.host();
  std::vector<Peer*> clients;
  for (int i = 0; i < 20; ++i) clients.push_back(&s.client("client" + std::to_string(i)));
  const uint32_t mover = host.spawn("mover", 0);
  const bool all = s.runUntil([&] {
    for (Peer* c : clients)
      if (!c->net->isConnectedClient() || !c->net->spawnedObject(mover)) return false;
    return true;
  }, 20);
  int joined = 0;
  for (Peer* c : clients) joined += c->net->isConnectedClient();
  EXPECT_TRUE(all) << joined << " of 20 joined";
  EXPECT_EQ(host.net->connectedClients().size(), 21u);
  for (Peer* c : clients) {
    EXPECT_EQ(c->net->stats().dropped(DropReason::UnexpectedMessage), 0u) << "nothing held against the server";
    EXPECT_TRUE(c->errors().empty()) << c->errors().front();
  }
  EXPECT_GT(s.forwarder.dropped, 0u);
}

TEST(LossyNetwork, ARemoteCopyConvergesToTheOwnersPose) {
  LossySession s;
  ASSERT_TRUE(s.forwarder.ok());
  Peer& host = s.session.host();
  Peer& client = s.client("rider");
  ASSERT_TRUE(s.runUntil([&] { return client.net->isConnectedClient(); }, 10));
  const uint32_t id = host.spawn("mover", 0);
  ASSERT_TRUE(s.runUntil([&] { return client.net->spawnedObject(id) != nullptr; }, 10));

  // The owner rides a curve for two game seconds, then stops.
  Transform& owner = host.net->spawnedObject(id)->transform();
  for (int frame = 0; frame < 120; ++frame) {
    const float t = frame / 60.f;
    owner.setPosition({10 * t, 0, 3 * t * t});
    owner.setRotation(Quat::fromEuler(0, 40 * t, 0));
    s.runUntil([] { return false; }, 1 / 60.0);
  }
  // Within what the wire's pose form keeps: half a millimetre per axis, under 0.2 degrees.
  const Transform& copy = client.net->spawnedObject(id)->transform();
  EXPECT_TRUE(s.runUntil([&] { return distance(copy.position(), owner.position()) < 2e-3f; }, 5))
      << "copy at " << copy.position().x << ", " << copy.position().z << "; owner at " << owner.position().x << ", "
      << owner.position().z;
  EXPECT_NEAR(copy.eulerAngles().y, owner.eulerAngles().y, 0.2f);
}

}  // namespace
}  // namespace rl::test

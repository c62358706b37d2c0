// Owner-authoritative poses: remote copies play received poses back a little
// behind, smoothly, and the owner's own pose is never overwritten.
#include <gtest/gtest.h>

#include "tests/net/session_fixture.h"

namespace rl::test {
namespace {

constexpr int kRate = 30;
// Length of one tick in seconds, about 33 ms. The tests give time in multiples of it, so their
// steps read as ticks.
constexpr double kTick = 1.0 / kRate;

/// A transform fed by hand, outside any session.
struct NetTransformPlayback : testing::Test {
  // The settings must be ready before the Game is built, so a lambda called on the spot fills them
  // in. This member has to stay above t, whose initialiser creates its object in this game.
  Game game{[] {
    GameConfig c;
    c.logToFile = false;
    return c;
  }()};
  NetworkTransform& t = game.create("remote").addComponent<NetworkTransform>();

  void receive(uint32_t tick, float x) { t.receive(tick, {{x, 0, 0}, Quat::identity()}); }
  float x() const { return t.transform().localPosition().x; }
};

TEST_F(NetTransformPlayback, PlaysTwoTicksBehindTheNewestPoseAndInterpolates) {
  // The first pose shows at once, even though no time has passed.
  receive(10, 0);
  t.advance(0, kRate);
  EXPECT_FLOAT_EQ(x(), 0);
  receive(11, 1);
  receive(12, 2);
  struct Step {
    double seconds;
    float x;
    const char* why;
  };
  // The times add up: playback stands at tick 10, then 10.5, then 11.5. The next step asks for
  // 12.5, beyond the newest pose at tick 12, so x stays at 2.
  const Step steps[] = {
      {2 * kTick, 0, "playback reaches the oldest pose two ticks after it arrived"},
      {0.5 * kTick, 0.5f, "half-way between ticks 10 and 11"},
      {1 * kTick, 1.5f, "half-way between ticks 11 and 12"},
      {1 * kTick, 2, "starved: holds the newest pose"},
      {5 * kTick, 2, "and keeps holding it"},
  };
  for (const Step& s : steps) {
    t.advance(s.seconds, kRate);
    EXPECT_NEAR(x(), s.x, 1e-4) << s.why;
  }
}

TEST_F(NetTransformPlayback, IgnoresStalePosesAndCatchesUpAfterAStall) {
  receive(10, 0);
  receive(12, 2);
  receive(11, 99);  // older than one already taken: arrived out of order
  // Ten ticks carry playback well past tick 12; had the late pose been taken, its 99 would have
  // pulled x off the line.
  t.advance(10 * kTick, kRate);
  EXPECT_NEAR(x(), 2, 1e-4);
  EXPECT_EQ(t.newestTick(), 12u);

  receive(40, 30);
  // No time passes, so any movement is the jump itself. Two ticks before 40 is 38, and on the line
  // from x = 2 at tick 12 to x = 30 at tick 40 that gives 28.
  t.advance(0, kRate);
  EXPECT_GT(x(), 20) << "far behind after a stall: jumps to two ticks before the newest";
  t.advance(2 * kTick, kRate);
  EXPECT_NEAR(x(), 30, 1e-4);
}

TEST_F(NetTransformPlayback, WithoutInterpolationEachPoseShowsAtOnce) {
  t.interpolate = false;
  receive(5, 3);
  EXPECT_FLOAT_EQ(x(), 3);
  // A value that no received pose holds, so a write by advance would show.
  t.transform().setLocalPosition({7, 0, 0});
  t.advance(kTick, kRate);
  EXPECT_FLOAT_EQ(x(), 7) << "advance leaves the pose alone";
}

class TransformReplication : public SessionTest {};

TEST_P(TransformReplication, RemoteCopiesFollowTheOwnerSmoothly) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  // Client a owns the object, so the host and b both hold remote copies of it.
  const uint32_t id = host.spawn("mover", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return b.probe(id) != nullptr; }));
  Transform& mine = a.net->spawnedObject(id)->transform();
  Transform& atHost = host.net->spawnedObject(id)->transform();
  Transform& atB = b.net->spawnedObject(id)->transform();

  // The owner rides along +Z at 6 m/s, turning 30 degrees per second.
  float lastB = 0;
  bool monotonic = true;
  for (int frame = 1; frame <= 120; ++frame) {
    mine.setLocalPosition({0, 0, 0.1f * frame});
    // Half a degree and 0.1 m a frame means 5 degrees for each metre behind, so the 0.8 m limit
    // below corresponds to 4 degrees and the limit of 8 leaves slack.
    mine.setLocalRotation(Quat::angleAxis(0.5f * frame, Vec3::up()));
    s.frame();
    EXPECT_FLOAT_EQ(mine.localPosition().z, 0.1f * frame) << "nothing overwrites the owner";
    monotonic = monotonic && atB.position().z >= lastB - 1e-5f;
    lastB = atB.position().z;
  }
  EXPECT_TRUE(monotonic) << "the remote copy never jumps back";
  // About two ticks of buffer behind, plus up to a tick of sending: 0.4-0.6 m.
  for (Transform* remote : {&atHost, &atB}) {
    const float behind = mine.position().z - remote->position().z;
    EXPECT_GT(behind, 0.3f);
    EXPECT_LT(behind, 0.8f);
    EXPECT_LT(angleBetween(remote->rotation(), mine.rotation()), 8.f);
  }
}

TEST(NetTransformReplication, RemoteCopiesRideOutLossAndJitter) {
  Session s(Medium::InMemory);
  // Set before anyone joins, so the join and the spawn go through the same delay as the poses.
  s.hub.setConditions({.delaySeconds = 0.04, .jitterSeconds = 0.02, .unreliableLoss = 0.3});
  Peer& host = s.host();
  Peer& a = s.client("a");
  const uint32_t id = host.spawn("mover", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) != nullptr; }));
  Transform& mine = a.net->spawnedObject(id)->transform();
  Transform& atHost = host.net->spawnedObject(id)->transform();
  float worst = 0;
  for (int frame = 1; frame <= 240; ++frame) {
    mine.setLocalPosition({0.1f * frame, 0, 0});
    s.frame();
    // The first 60 frames are left out while playback settles. At 0.1 m a frame, the 2 m limit
    // below equals 20 frames of lag.
    if (frame > 60) worst = std::max(worst, std::abs(mine.position().x - atHost.position().x));
  }
  EXPECT_LT(worst, 2.f) << "never more than a few ticks and the delay behind";
  EXPECT_GT(atHost.position().x, 20.f);
}

// A state block carries its tick in sixteen bits. A gap of 40000 then looks like 40000 - 65536 =
// -25536, so a receiver counting from the last changed pose alone would take the new one for stale
// and ignore it.
TEST(NetTransformReplication, AnObjectParkedForLongerThanHalfTheTickRangeIsFollowedWhenItMovesAgain) {
  Session s(Medium::InMemory);
  s.tickRate = 600;  // ten ticks a frame, so 40000 of them pass in seconds
  Peer& host = s.host();
  Peer& a = s.client("a");
  // The cap must allow at least the ten ticks due each frame, or the tick counters would fall
  // behind.
  for (Peer* p : {&host, &a}) p->net->config.maxTicksPerFrame = 16;
  const uint32_t id = host.spawn("mover", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.net->spawnedObject(id) != nullptr; }));
  Transform& mine = a.net->spawnedObject(id)->transform();
  Transform& atHost = host.net->spawnedObject(id)->transform();
  mine.setPosition({1, 0, 0});
  s.settle(30);
  EXPECT_NEAR(atHost.position().x, 1, 1e-3);

  // Parked: the pose's wire form stays the same for more than half of 65536 ticks.
  const uint32_t parkedAt = a.net->tick();
  // Unsigned subtraction gives the ticks passed since parking; at ten a frame this takes about
  // 4000 frames.
  ASSERT_TRUE(s.runUntil([&] { return a.net->tick() - parkedAt > 40000; }, 5000));
  mine.setPosition({5, 0, 0});
  s.settle(30);
  EXPECT_NEAR(atHost.position().x, 5, 1e-3) << "the pose sent after the long pause counts as the newest";
}

// Runs the parameterised test once per medium; the others here use the in-memory one or no session
// at all.
INSTANTIATE_TEST_SUITE_P(Net, TransformReplication, testing::Values(Medium::InMemory, Medium::Udp), mediumName);

}  // namespace
}  // namespace rl::test

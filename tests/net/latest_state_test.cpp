// Values that change every tick travel as latest state: lost packets are made
// good by later ones, nothing is applied out of order, every peer ends at the
// owner's value with notifications that never go back, and nothing is sent
// again once it has arrived. Over the in-memory hub with loss and jitter, over
// UDP, and against a hand-driven server that sends packets out of order.
#include <gtest/gtest.h>

#include "engine/net/message.h"
#include "engine/net/state_ledger.h"
#include "engine/net/wire_limits.h"
#include "tests/net/session_fixture.h"

namespace rl::test {
namespace {

TEST(NetStateLedger, AnEntryIsSettledOnlyByAnAckOfAPacketThatCarriedItsVersion) {
  StateLedger ledger;
  const StateKey lean{1, StateEntryKind::Variable, 2}, pose{1, StateEntryKind::Pose, 0};
  ledger.owe(lean);
  ledger.owe(pose);
  ledger.sent(10, {lean, pose});
  ledger.owe(lean);  // changed again after packet 10 left
  ledger.sent(11, {pose});
  ledger.acknowledged(10);
  EXPECT_TRUE(ledger.owed().contains(lean)) << "packet 10 carried the older value";
  EXPECT_FALSE(ledger.owed().contains(pose));
  ledger.acknowledged(99);
  EXPECT_TRUE(ledger.owed().contains(lean)) << "an ack of a packet never sent settles nothing";
  ledger.sent(12, {lean});
  ledger.acknowledged(12);
  EXPECT_TRUE(ledger.owed().empty());
}

TEST(NetPacketNumbers, WrapSkippingZeroAndWidenToARunningCount) {
  PacketNumbers out;
  for (int i = 0; i < 65534; ++i) out.next();
  EXPECT_EQ(out.next(), 65535);
  EXPECT_EQ(out.next(), 1) << "0 is never a packet's number";

  PacketNumbers in;
  EXPECT_EQ(in.widen(65000), 65000);
  EXPECT_EQ(in.widen(65535), 65535);
  EXPECT_EQ(in.widen(3), 65539) << "past the wrap";
  EXPECT_EQ(in.widen(65534), 65534) << "a late packet from before the wrap stays older";
  in.taken(3, 65539);
  in.taken(65534, 65534);
  EXPECT_EQ(in.ack(), 3) << "the ack names the newest packet taken";
}

/// Records one peer's notifications of a float variable.
struct Heard {
  std::vector<std::pair<float, float>> changes;
  void listen(NetworkVariable<float>& v) {
    v.onValueChanged.connect([this](float o, float n) { changes.emplace_back(o, n); });
  }
  /// Each change starts where the last one ended and goes forward in the writer's order.
  bool neverGoesBack() const {
    for (size_t i = 1; i < changes.size(); ++i)
      if (changes[i].first != changes[i - 1].second || changes[i].second <= changes[i - 1].second) return false;
    return true;
  }
};

class LatestState : public SessionTest {};

/// A host and two clients, a and b, with a copy everywhere of an object of a's.
struct Trio {
  Peer& host;
  Peer& a;
  Peer& b;
  uint32_t id;
};
Trio trio(Session& s, std::string_view templateId) {
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  const uint32_t id = host.spawn(templateId, a.net->localClientId());
  EXPECT_TRUE(s.runUntil([&] { return b.probe(id) != nullptr; }));
  return {host, a, b, id};
}

/// The owner streams a value through loss and reordering while a late joiner
/// arrives, then writes once more after a pause; at the session's tick rate.
void everyPeerEndsAtTheOwnersValue(Session& s, Medium medium) {
  if (medium == Medium::InMemory)
    s.hub.setConditions({.delaySeconds = 0.03, .jitterSeconds = 0.05, .unreliableLoss = 0.3});
  auto [host, a, b, id] = trio(s, "mover");
  ASSERT_NE(b.probe(id), nullptr);
  const int framesPerTick = 60 / host.net->tickRate();
  Heard atHost, atB, atLate;
  atHost.listen(host.probe(id)->lean);
  atB.listen(b.probe(id)->lean);

  // The owner writes every frame for two seconds; a late joiner arrives half-way.
  Peer* late = nullptr;
  for (int frame = 1; frame <= 120; ++frame) {
    a.probe(id)->lean.setValue(0.5f * frame);
    a.net->spawnedObject(id)->transform().setLocalPosition({0.1f * frame, 0, 0});
    s.frame();
    if (frame == 60) {
      late = &s.client("late");
      ASSERT_TRUE(s.runUntil([&] { return late->probe(id) != nullptr; }));
      atLate.listen(late->probe(id)->lean);
    }
  }
  // Then one more change after a pause: it travels reliably, and no older latest
  // state still on its way can take it back.
  s.settle(10 * framesPerTick);
  a.probe(id)->lean.setValue(1000.f);
  s.settle(20 * framesPerTick);

  for (Peer* p : {&host, &b, late}) {
    EXPECT_EQ(p->probe(id)->lean.value(), 1000.f) << p->game->config().name;
    EXPECT_NEAR(p->net->spawnedObject(id)->transform().position().x, 12.f, 0.001f) << p->game->config().name;
  }
  for (const Heard* h : {&atHost, &atB, &atLate}) {
    ASSERT_FALSE(h->changes.empty());
    EXPECT_TRUE(h->neverGoesBack());
    EXPECT_EQ(h->changes.back(), std::make_pair(60.f, 1000.f));
  }
  EXPECT_GT(atLate.changes.front().first, 0.f) << "the late joiner started from the value its spawn carried";
}

TEST_P(LatestState, EveryPeerEndsAtTheOwnersValueAndNoneHearsAValueGoBack) {
  Session s = session();
  everyPeerEndsAtTheOwnersValue(s, GetParam());
}

TEST_P(LatestState, AtTheGamesFifteenTicksASecondToo) {
  Session s = session();
  s.tickRate = 15;
  everyPeerEndsAtTheOwnersValue(s, GetParam());
}

TEST_P(LatestState, NothingIsSentAgainOnceEveryPeerHasIt) {
  Session s = session();
  if (GetParam() == Medium::InMemory) s.hub.setConditions({.delaySeconds = 0.02, .unreliableLoss = 0.3});
  auto [host, a, b, id] = trio(s, "mover");
  ASSERT_NE(b.probe(id), nullptr);
  for (int frame = 1; frame <= 60; ++frame) {
    a.probe(id)->offset.setValue({0, 0.01f * frame, 0});
    a.net->spawnedObject(id)->transform().setLocalRotation(Quat::angleAxis(2.f * frame, Vec3::up()));
    s.frame();
  }
  s.settle(60);
  auto packetsSent = [&] {
    uint64_t n = 0;
    for (Peer* p : {&host, &a, &b}) n += p->net->transport()->stats().packetsSent;
    return n;
  };
  const uint64_t before = packetsSent();
  s.settle(60);
  EXPECT_EQ(packetsSent(), before) << "a resting session sends nothing of its own";
  EXPECT_EQ(b.probe(id)->offset.value(), a.probe(id)->offset.value());
  EXPECT_LT(angleBetween(b.net->spawnedObject(id)->transform().rotation(), Quat::angleAxis(120, Vec3::up())), 0.1f);
}

TEST_P(LatestState, AServerCallArrivesAfterTheStreamingValuesWrittenBeforeIt) {
  Session s = session();
  if (GetParam() == Medium::InMemory) s.hub.setConditions({.jitterSeconds = 0.05, .unreliableLoss = 0.5});
  Peer& host = s.host();
  Peer& a = s.client("a");
  const uint32_t id = host.spawn("probe", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) != nullptr; }));
  for (int32_t v = 1; v <= 30; ++v) {
    a.probe(id)->count.setValue(v);
    s.frame();
  }
  a.probe(id)->spawnPlayer(7, 1, 2);
  ASSERT_TRUE(s.runUntil([&] { return !host.probe(id)->calls.empty(); }));
  EXPECT_EQ(host.probe(id)->calls[0].countSeen, 30);
}

TEST_P(LatestState, StreamingValuesWrittenBeforeTheHostStopsStillArrive) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  const uint32_t id = host.spawn("probe", kServerClientId);
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) != nullptr; }));
  Heard atA;
  atA.listen(a.probe(id)->lean);
  if (GetParam() == Medium::InMemory) s.hub.setConditions({.unreliableLoss = 1});  // no state packet gets through
  for (int frame = 1; frame <= 20; ++frame) {
    host.probe(id)->lean.setValue(float(frame));
    s.frame();
  }
  host.net->shutdown();
  ASSERT_TRUE(s.runUntil([&] { return !a.net->isRunning(); }));
  ASSERT_FALSE(atA.changes.empty());
  EXPECT_EQ(atA.changes.back().second, 20.f) << "the last value went out reliably ahead of the goodbye";
  EXPECT_TRUE(atA.neverGoesBack());
}

TEST_P(LatestState, APoseOutsideTheQuantisedCellTravelsAtFullPrecision) {
  Session s = session();
  auto [host, a, b, id] = trio(s, "mover");
  ASSERT_NE(b.probe(id), nullptr);
  Transform& mine = a.net->spawnedObject(id)->transform();
  struct Case {
    Vec3 at;
    float tolerance;
  };
  const Case cases[] = {{{9000.25f, 1, -3}, 0}, {{100.0004f, 2, 5}, 0.0005f}, {{-12345.5f, 0, 40000}, 0}};
  for (const Case& c : cases) {
    mine.setLocalPosition(c.at);
    s.settle(20);
    for (Peer* p : {&host, &b}) {
      const Vec3 shown = p->net->spawnedObject(id)->transform().position();
      for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(shown[axis], c.at[axis], c.tolerance + 1e-6f) << c.at.x;
    }
  }
}

TEST_P(LatestState, AMovingObjectsStatePacketIsItsPoseAndFiveBytesOfNumbers) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  const uint32_t id = host.spawn("mover", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.net->spawnedObject(id) != nullptr; }));
  s.settle();
  Transform& mine = a.net->spawnedObject(id)->transform();
  const NetworkStats before = a.net->stats();
  for (int frame = 1; frame <= 60; ++frame) {
    mine.setPosition({0.1f * frame, 0, 0});
    s.frame();
  }
  const NetworkStats& after = a.net->stats();
  const uint64_t packets = after.statePacketsSent - before.statePacketsSent;
  EXPECT_GE(packets, 29u) << "one a tick";
  // Type, number and ack (5); object id and block length (2); no variables (1); one pose (1), its tick and form (15).
  EXPECT_EQ(after.statePacketBytes - before.statePacketBytes, packets * 24);
}

TEST_P(LatestState, MoreStateThanOnePacketHoldsReachesEveryPeerInTurns) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  // Each mover owes a pose and a value every tick: far more than one state packet holds.
  std::vector<uint32_t> ids;
  for (int i = 0; i < 80; ++i) ids.push_back(host.spawn("mover", kServerClientId, {float(i), 0, 0}));
  ASSERT_TRUE(s.runUntil([&] { return a.net->spawnedObjects().size() == ids.size(); }));
  for (int frame = 1; frame <= 30; ++frame) {
    for (uint32_t id : ids) {
      host.probe(id)->lean.setValue(float(frame));
      host.net->spawnedObject(id)->transform().setLocalPosition({float(id), float(frame), 0});
    }
    s.frame();
  }
  for (uint32_t id : ids) EXPECT_GE(a.probe(id)->lean.value(), 20.f) << "no object waits for the others: " << id;
  s.settle(30);
  for (uint32_t id : ids) {
    EXPECT_EQ(a.probe(id)->lean.value(), 30.f) << id;
    EXPECT_NEAR(a.net->spawnedObject(id)->transform().position().y, 30.f, 0.001f) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Net, LatestState, testing::Values(Medium::InMemory, Medium::Udp), mediumName);

/// A hand-driven server that numbers its packets itself, against a real client.
struct OutOfOrderServer : testing::Test {
  static constexpr uint16_t kLean = 2;  // Probe's lean is the probe template's variable slot 2

  Session s{Medium::InMemory};
  RawPeer raw = s.rawServer();
  Peer& a = s.add("a");

  void SetUp() override {
    ASSERT_TRUE(a.net->startClient());
    ASSERT_TRUE(s.runUntil([&] {
      raw.pump();
      return raw.connected;
    }));
    raw.welcomeWithSpawn("probe");
    ASSERT_TRUE(s.runUntil([&] { return a.probe(1) != nullptr; }));
    a.probe(1)->lean.onValueChanged.connect([this](float o, float n) { heard.emplace_back(o, n); });
  }
  /// A state packet numbered `sequence` with lean = `lean` for object `object`.
  void sendLean(uint16_t sequence, float lean, uint32_t object = 1) {
    std::vector<uint8_t> packet, body, value;
    writeSequence(packet, {sequence, 0});
    ByteWriter(value).f32(lean);
    StateBlockWriter block;
    block.variable(kLean, value);
    block.appendTo(body, object);
    writeState(packet, body);
    raw.send(packet, Delivery::Unreliable);
  }
  void sendReliableLean(uint16_t sequence, float lean) {
    std::vector<uint8_t> packet, value;
    writeSequence(packet, {sequence, 0});
    ByteWriter(value).f32(lean);
    writeVariable(packet, {1, 0, kLean, value});
    raw.send(packet);
  }
  /// The acks the client has sent so far, oldest first.
  std::vector<uint16_t> acks() {
    raw.pump();
    struct : MessageHandler {
      std::vector<uint16_t> acks;
      void onSequence(const SequenceMessage& m) override { acks.push_back(m.ack); }
    } h;
    for (auto& p : raw.received) decodePacket(p, h);
    return h.acks;
  }

  std::vector<std::pair<float, float>> heard;
};

TEST_F(OutOfOrderServer, AValueFromAnOlderPacketIsNeverApplied) {
  sendLean(4, 4);
  sendLean(3, 3);  // overtaken on the way
  s.settle(3);
  sendReliableLean(2, 2);  // a reliable packet numbered before both
  s.settle(3);
  EXPECT_EQ(a.probe(1)->lean.value(), 4.f);
  sendReliableLean(5, 5);
  sendLean(6, 6);
  sendLean(5, 99);
  s.settle(3);
  EXPECT_EQ(a.probe(1)->lean.value(), 6.f);
  EXPECT_EQ(heard, (std::vector<std::pair<float, float>>{{0, 4}, {4, 5}, {5, 6}}));
  EXPECT_EQ(a.net->stats().droppedTotal(), 0u) << "old packets are ordinary traffic, not faults";
}

TEST_F(OutOfOrderServer, AStatePacketIsAcknowledgedOnlyWhenTakenWhole) {
  sendLean(2, 1);
  s.settle(3);
  EXPECT_EQ(acks().back(), 2);
  sendLean(3, 2, 9);  // object 9 is not spawned here yet
  s.settle(3);
  EXPECT_EQ(acks().back(), 2) << "its values stay owed until the spawn has arrived";
  sendLean(4, 3);
  s.settle(3);
  EXPECT_EQ(acks().back(), 4);
  const size_t sent = acks().size();
  s.settle(10);
  EXPECT_EQ(acks().size(), sent) << "each ack is sent once, in the next packet";
}

}  // namespace
}  // namespace rl::test

// Replicated variables and server calls between a host and two clients, over
// the in-memory hub and over UDP on loopback.
#include <gtest/gtest.h>

#include "tests/net/session_fixture.h"

namespace rl::test {
namespace {

using Changes = std::vector<std::pair<int32_t, int32_t>>;

// Drives a host and its clients through writes and server calls, and compares what each peer's
// Probe recorded. A test adds the host first, because client() runs frames until it is welcomed,
// then spawns a template on the host and writes through the owner's copy. A copy exists on a
// client only once the spawn has arrived, and probe(id) is null until then, so the wait for it
// must come before the first dereference. Waits use runUntil for something expected to happen, and
// settle where something unwanted needs time to show.
class Replication : public SessionTest {};

TEST_P(Replication, EveryChangeArrivesOnceOnEveryPeerWriterIncluded) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  const uint32_t id = host.spawn("probe", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) && b.probe(id); }));
  std::vector<Peer*> everyone{&host, &a, &b};

  // The next value is written only after both other peers hold the current one, so the three steps
  // stay apart and the full record {0,1}, {1,2}, {2,3} can be expected on each peer.
  for (int32_t v = 1; v <= 3; ++v) {
    a.probe(id)->count.setValue(v);
    // No frame has run since the write, so this entry can only come from setValue itself. With v =
    // 1 it is {0, 1}.
    EXPECT_EQ(a.probe(id)->countChanges.back(), std::make_pair(v - 1, v)) << "the writer hears at once";
    ASSERT_TRUE(s.runUntil([&] { return host.probe(id)->count.value() == v && b.probe(id)->count.value() == v; }));
  }
  // The extra frames give a repeated delivery, or an echo back to the writer, time to show up as a
  // fourth entry.
  s.settle();
  for (Peer* p : everyone) EXPECT_EQ(p->probe(id)->countChanges, (Changes{{0, 1}, {1, 2}, {2, 3}})) << p->game->config().name;
}

TEST_P(Replication, EveryValueTypeArrivesWithOneNotificationEach) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  const uint32_t id = host.spawn("probe", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) && b.probe(id); }));

  Probe& mine = *a.probe(id);
  // Each value differs from the one Probe starts with, since an equal write would raise nothing
  // and leave a gap in the record.
  mine.flag.setValue(true);
  mine.lean.setValue(-0.5f);
  mine.offset.setValue({1, 2, 3});
  mine.paint.setValue({0.25f, 0.5f, 0.75f, 1});
  mine.name.setValue(FixedString32("Zé 🏍️"));
  // Longer than the variable can hold: the 600 characters are expected to be cut to 509, on the
  // writer as well as on the receivers.
  mine.chat.setValue(FixedString512(std::string(600, 'x')));
  a.part(id)->active.setValue(2);
  s.settle();

  // Entries stand in the order of the writes. The offset and paint entries carry just x and r,
  // which is why the whole values are compared separately below. Part keeps no record, so its
  // variable is checked by value too.
  const std::vector<std::string> expected{"flag:0->1", "lean:0.000000->-0.500000", "offset:1.000000",
                                          "paint:0.250000", "name:rider->Zé 🏍️", "chat:" + std::string(509, 'x')};
  for (Peer* p : {&host, &a, &b}) {
    Probe& copy = *p->probe(id);
    EXPECT_EQ(copy.changes, expected) << p->game->config().name;
    EXPECT_EQ(copy.offset.value(), Vec3(1, 2, 3));
    EXPECT_EQ(copy.paint.value(), Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(p->part(id)->active.value(), 2) << "a behaviour on a child object";
  }
}

TEST_P(Replication, AWriteToOneBehaviourAloneReachesItsOwnVariable) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  const uint32_t id = host.spawn("probe", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) && b.probe(id); }));

  // The later behaviour alone, then the earlier one alone: each change lands in its own
  // variable, also once it changes every tick and travels as latest state by its slot.
  for (int32_t v = 1; v <= 5; ++v) {
    a.part(id)->active.setValue(v);
    ASSERT_TRUE(s.runUntil([&] { return host.part(id)->active.value() == v && b.part(id)->active.value() == v; }));
  }
  // Probe records changes to its own variables, so an update meant for Part but applied to the
  // wrong behaviour would leave an entry here.
  for (Peer* p : {&host, &b}) EXPECT_TRUE(p->probe(id)->changes.empty()) << p->game->config().name;
  // Now the other way round: count must become 7 while the Part's variable keeps the 5 from the
  // loop's last pass.
  a.probe(id)->count.setValue(7);
  s.settle();
  for (Peer* p : {&host, &b}) {
    EXPECT_EQ(p->probe(id)->changes, std::vector<std::string>{"count:0->7"}) << p->game->config().name;
    EXPECT_EQ(p->part(id)->active.value(), 5) << p->game->config().name;
  }
}

TEST_P(Replication, AnUnchangedWriteSendsNothingAndRaisesNothing) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  const uint32_t id = host.spawn("probe", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) && b.probe(id); }));
  a.probe(id)->count.setValue(4);
  s.settle();

  // Sampled after settling, so the traffic of the first write is already counted and the totals
  // can be compared for equality.
  const uint64_t sentByA = a.net->stats().messagesSent, sentByHost = host.net->stats().messagesSent;
  a.probe(id)->count.setValue(4);
  // "rider" is the value Probe starts with, so this covers a variable that was never written,
  // while count covers one written before.
  a.probe(id)->name.setValue(FixedString32("rider"));
  s.settle();
  EXPECT_EQ(a.net->stats().messagesSent, sentByA);
  EXPECT_EQ(host.net->stats().messagesSent, sentByHost);
  for (Peer* p : {&host, &a, &b}) EXPECT_EQ(p->probe(id)->countChanges, (Changes{{0, 4}}));
}

TEST_P(Replication, ALateJoinerGetsEveryObjectWithItsCurrentValues) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  const uint32_t hosts = host.spawn("probe", kServerClientId);
  // The mover template carries a Probe as well, so probe(as) works on it just as on the other
  // object.
  const uint32_t as = host.spawn("mover", a.net->localClientId(), {5, 0, 0});
  ASSERT_TRUE(s.runUntil([&] { return a.probe(as) != nullptr; }));
  host.probe(hosts)->name.setValue(FixedString32("host bike"));
  host.part(hosts)->active.setValue(3);
  a.probe(as)->count.setValue(9);
  // The writes must be finished before the late client is added. Otherwise a value could reach it
  // as an ordinary change, and the check for an empty record below would fail.
  s.settle();

  Peer& late = s.client("late");
  ASSERT_TRUE(s.runUntil([&] { return late.probe(hosts) && late.probe(as); }));
  EXPECT_EQ(late.probe(hosts)->name.value(), "host bike");
  EXPECT_EQ(late.part(hosts)->active.value(), 3);
  EXPECT_EQ(late.probe(as)->count.value(), 9);
  EXPECT_EQ(late.net->spawnedObject(as)->ownerClientId(), a.net->localClientId());
  EXPECT_TRUE(late.net->spawnedObject(hosts)->isOwnedByServer());
  EXPECT_FALSE(late.probe(as)->isOwner());
  EXPECT_TRUE(late.probe(as)->changes.empty()) << "the state a copy starts with raises nothing";
  EXPECT_EQ(late.probe(as)->spawns, 1);

  // The old value in the resulting entry must be 9, not the template's 0, which shows that later
  // changes build on the state the copy was given when it joined.
  a.probe(as)->count.setValue(10);
  ASSERT_TRUE(s.runUntil([&] { return late.probe(as)->count.value() == 10; }));
  EXPECT_EQ(late.probe(as)->countChanges, (Changes{{9, 10}})) << "and later changes as usual";
}

TEST_P(Replication, WritesByNonOwnersAreRefusedLocally) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  const uint32_t id = host.spawn("probe", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) && b.probe(id); }));

  // The object belongs to a, so the host counts as a non-owner here: being the server gives it no
  // right to write the variable.
  host.probe(id)->count.setValue(7);
  b.probe(id)->count.setValue(8);
  b.probe(id)->spawnPlayer(1, 2, 3);
  s.settle();
  // The loop includes the owner a, whose copy must not have picked up the 7 or the 8 either.
  for (Peer* p : {&host, &a, &b}) {
    EXPECT_EQ(p->probe(id)->count.value(), 0);
    EXPECT_TRUE(p->probe(id)->countChanges.empty());
  }
  EXPECT_TRUE(host.probe(id)->calls.empty());
  ASSERT_EQ(host.errors().size(), 1u);
  EXPECT_NE(host.errors()[0].find("refused"), std::string::npos);
  ASSERT_EQ(b.errors().size(), 2u) << "one line for the write, one for the call";
  EXPECT_EQ(host.net->stats().droppedTotal(), 0u) << "nothing refused went on the wire";
}

TEST_P(Replication, ServerCallsRunOnTheServerWithTheConnectionsSender) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  const ClientId aId = a.net->localClientId();
  const uint32_t ofA = host.spawn("probe", aId);
  const uint32_t ofHost = host.spawn("probe", kServerClientId);
  // Waiting for ofA is enough, because ofHost is used on the host alone, where it exists as soon
  // as spawn returns.
  ASSERT_TRUE(s.runUntil([&] { return a.probe(ofA) && b.probe(ofA); }));

  // The first argument claims another player; the handler still learns the real sender.
  a.probe(ofA)->count.setValue(5);
  a.probe(ofA)->spawnPlayer(b.net->localClientId(), -2, 3);
  ASSERT_TRUE(s.runUntil([&] { return !host.probe(ofA)->calls.empty(); }));
  host.probe(ofHost)->spawnPlayer(0, 4, 5);

  // The fields are sender, playerId, a, b and countSeen. The claimed id of b arrives unchanged as
  // playerId, while sender is a's own id, and countSeen is 5 rather than the initial 0 because the
  // write was applied first.
  EXPECT_EQ(host.probe(ofA)->calls, (std::vector<Probe::Call>{{aId, b.net->localClientId(), -2, 3, 5}}))
      << "runs with the sender from the connection, after the write made before it";
  EXPECT_EQ(host.probe(ofHost)->calls, (std::vector<Probe::Call>{{kServerClientId, 0, 4, 5, 0}}))
      << "a host's own call runs at once";
  // Time for a second run on the host, or a stray run on the caller, to appear before the records
  // are checked again.
  s.settle();
  EXPECT_TRUE(a.probe(ofA)->calls.empty()) << "only the server runs server calls";
  EXPECT_EQ(host.probe(ofA)->calls.size(), 1u);
}

// Runs each test once per medium, with the medium's name as suffix, as in
// Net/Replication.WritesByNonOwnersAreRefusedLocally/Udp.
INSTANTIATE_TEST_SUITE_P(Net, Replication, testing::Values(Medium::InMemory, Medium::Udp), mediumName);

}  // namespace
}  // namespace rl::test

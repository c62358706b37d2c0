// Hand-crafted traffic from peers that do not play by the rules: every message
// is checked against the session, counted when dropped, and a peer that keeps
// sending garbage is cut off. Over the in-memory hub and over UDP.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/net/message.h"
#include "engine/net/wire_limits.h"
#include "tests/net/raw_udp.h"
#include "tests/net/session_fixture.h"

namespace rl::test {
namespace {

// Probe's variables in declaration order, and its one server call.
constexpr uint16_t kCount = 1, kName = 5, kSpawnPlayer = 0;

// T comes from the argument, so callers spell out the type: bytesOf(int32_t{1}) encodes an
// int32_t, while a bare literal of another type could produce a value of the wrong width and fail
// for that reason instead.
template <class T>
std::vector<uint8_t> bytesOf(const T& value) {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  NetCodec<T>::write(w, value);
  return out;
}

// Builds one complete message with its header. Neither the indices nor the value are checked here,
// which lets the tests name a variable 40 or supply three bytes for a number.
std::vector<uint8_t> variable(uint32_t object, uint16_t behaviour, uint16_t index, const std::vector<uint8_t>& value) {
  std::vector<uint8_t> p;
  writeVariable(p, {object, behaviour, index, value});
  return p;
}

// The behaviour index is fixed at 0, which is where the "probe" template has its Probe; on "mover"
// the Probe is behaviour 1.
std::vector<uint8_t> serverCall(uint32_t object, uint16_t call, const std::vector<uint8_t>& arguments) {
  std::vector<uint8_t> p;
  writeServerCall(p, {object, 0, call, arguments});
  return p;
}

// The pose is finite, has a valid rotation and lies well inside the world, so a refusal can only
// come from who sent it or where it is aimed. It also differs from the origin, so a pose taken by
// mistake would show.
std::vector<uint8_t> transform(uint32_t object, uint16_t behaviour) {
  std::vector<uint8_t> p;
  writeTransform(p, {object, behaviour, 100000, {{50, 50, 50}, Quat::identity()}});
  return p;
}

// Well-formed arguments for spawnPlayer: a uint64_t followed by two int32_t, in the order the call
// reads them. A call carrying these can't be dropped as malformed.
std::vector<uint8_t> spawnCallArguments() {
  std::vector<uint8_t> a = bytesOf(uint64_t{1});
  for (int32_t v : {2, 3})
    for (uint8_t b : bytesOf(v)) a.push_back(b);
  return a;
}

/// The id a raw client was welcomed with.
ClientId welcomedId(const RawPeer& raw) {
  // Overrides only onWelcome, so other messages in the packets leave the id alone. Without a
  // welcome the result stays kNoClientId, which waitForWelcome takes as "not yet".
  struct : MessageHandler {
    ClientId id = kNoClientId;
    void onWelcome(const WelcomeMessage& m) override { id = m.clientId; }
  } h;
  for (auto& packet : raw.received) decodePacket(packet, h);
  return h.id;
}

/// Runs the session until the raw client has been welcomed.
bool waitForWelcome(Session& s, RawPeer& raw) {
  // The condition pumps the raw client before looking, because welcomedId sees only what is
  // already in raw.received.
  return s.runUntil([&] {
    raw.pump();
    return welcomedId(raw) != kNoClientId;
  });
}

class HostileInput : public SessionTest {};

// Each of the three messages is valid in itself and names a real object; only the connection it
// arrives on is wrong. The host must therefore refuse all three as NotOwner, and no peer may see
// an effect.
TEST_P(HostileInput, CraftedMessagesForAnotherPlayersObjectAreRefused) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  RawPeer raw = s.rawClient();
  const uint32_t probe = host.spawn("probe", a.net->localClientId());
  const uint32_t mover = host.spawn("mover", a.net->localClientId());
  // The mover is spawned after the probe, so waiting for it on b covers both objects.
  ASSERT_TRUE(s.runUntil([&] { return b.probe(mover) != nullptr; }));

  // Nothing on the wire names a sender: the connection does, and it is not a's.
  raw.send(variable(probe, 0, kCount, bytesOf(int32_t{42})));
  raw.send(serverCall(probe, kSpawnPlayer, spawnCallArguments()));
  raw.send(transform(mover, 0), Delivery::Unreliable);
  s.settle();

  // One drop each for the variable, the server call and the pose.
  EXPECT_EQ(host.net->stats().dropped(DropReason::NotOwner), 3u);
  for (Peer* p : {&host, &a, &b}) {
    EXPECT_EQ(p->probe(probe)->count.value(), 0);
    // The value alone would not reveal a change that was applied and then taken back; the list of
    // notifications does.
    EXPECT_TRUE(p->probe(probe)->countChanges.empty());
    EXPECT_EQ(p->net->spawnedObject(mover)->transform().position(), Vec3{}) << "the pose was not taken";
  }
  EXPECT_TRUE(host.probe(probe)->calls.empty());
}

// Sends one faulty message per check and expects exactly the matching drop reason. The faults must
// leave the object untouched, stay below the disconnect limit and not stop a later valid message
// from the same peer.
TEST_P(HostileInput, MalformedMessagesAreDroppedAndCounted) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  RawPeer raw = s.rawClient();
  ASSERT_TRUE(waitForWelcome(s, raw));
  // The raw client owns this one, so every check past ownership is reached.
  const uint32_t id = host.spawn("probe", welcomedId(raw));
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) != nullptr; }));

  // Braces make this two bytes, 30 and 0, the text's length prefix; parentheses would make 30
  // zeros. Growing it to 32 adds exactly the 30 characters promised, so the text is complete and
  // can be refused only for its size.
  std::vector<uint8_t> oversizedText{30, 0};
  oversizedText.resize(32, 'a');
  std::vector<uint8_t> despawn;
  // A correct despawn of an object that exists: the only thing wrong with it is that a client
  // sends it.
  writeDespawn(despawn, {id});
  struct Case {
    const char* what;
    std::vector<uint8_t> packet;
    DropReason reason;
  };
  // The handwritten packets show the header: a type byte, then a two-byte length, low byte first.
  // {4, 1} ends inside it; {4, 50, 0, 1, 2} promises 50 bytes and holds 2; {200, 0, 0} is whole
  // but of no known type; {4, 3, 0, 1, 0, 0} has an honest length of 3, too little for a
  // variable's fields. The count takes four bytes, hence the values of three and five.
  const Case cases[] = {
      {"truncated header", {4, 1}, DropReason::TruncatedHeader},
      {"length beyond payload", {4, 50, 0, 1, 2}, DropReason::LengthBeyondPayload},
      {"unknown message type", {200, 0, 0}, DropReason::UnknownMessageType},
      {"body too short for a variable", {4, 3, 0, 1, 0, 0}, DropReason::MalformedBody},
      {"despawn from a client", despawn, DropReason::UnexpectedMessage},
      {"unknown object id", variable(999, 0, kCount, bytesOf(int32_t{1})), DropReason::UnknownObject},
      {"unknown behaviour index", variable(id, 9, kCount, bytesOf(int32_t{1})), DropReason::UnknownBehaviour},
      {"unknown variable index", variable(id, 0, 40, bytesOf(int32_t{1})), DropReason::UnknownVariable},
      {"unknown server call index", serverCall(id, 5, {}), DropReason::UnknownServerCall},
      {"oversized text", variable(id, 0, kName, oversizedText), DropReason::MalformedValue},
      {"value cut short", variable(id, 0, kCount, {1, 2, 3}), DropReason::MalformedValue},
      {"value with bytes to spare", variable(id, 0, kCount, {1, 2, 3, 4, 5}), DropReason::MalformedValue},
      {"server call arguments cut short", serverCall(id, kSpawnPlayer, {1, 2}), DropReason::MalformedValue},
      {"pose for a behaviour that has none", transform(id, 0), DropReason::UnknownBehaviour},
  };
  // Several rows share a reason, MalformedValue alone having four, so each is measured against the
  // counter just before it. Settling between sends keeps one row's drop from being credited to the
  // next.
  for (const Case& c : cases) {
    const uint64_t before = host.net->stats().dropped(c.reason);
    raw.send(c.packet);
    s.settle(3);
    EXPECT_EQ(host.net->stats().dropped(c.reason), before + 1) << c.what;
  }
  for (Peer* p : {&host, &a}) {
    EXPECT_EQ(p->probe(id)->count.value(), 0);
    EXPECT_EQ(p->probe(id)->name.value(), "rider");
    EXPECT_TRUE(p->probe(id)->changes.empty());
  }
  EXPECT_TRUE(host.probe(id)->calls.empty());
  // Client 2 is the raw peer, as a joined first. The unknown variable is the eighth row, yet the
  // line says 7: one drop before it is not held against the peer. Adding or moving rows above it
  // changes this number.
  const std::vector<std::string> errors = host.errors();
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "net: dropped a message from client 2: unknown variable index (7 from this peer)"),
            errors.end())
      << "each drop is logged with its count";
  // A disconnect becomes visible in raw.disconnected only after pumping; without this the check
  // below could pass on old news.
  raw.pump();
  EXPECT_FALSE(raw.disconnected) << "still below the limit";

  // A well-formed message from the same peer still works.
  raw.send(variable(id, 0, kCount, bytesOf(int32_t{6})));
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id)->count.value() == 6; }));
}

// Sends exactly garbageLimit bad messages, so reaching the limit must be enough to end the
// connection.
TEST_P(HostileInput, APeerThatKeepsSendingGarbageIsDisconnected) {
  Session s = session();
  Peer& host = s.host();
  RawPeer raw = s.rawClient();
  ASSERT_TRUE(waitForWelcome(s, raw));
  const ClientId rawId = welcomedId(raw);
  for (int i = 0; i < host.net->config.garbageLimit; ++i) raw.send({200, 0, 0});
  ASSERT_TRUE(s.runUntil([&] {
    raw.pump();
    return raw.disconnected;
  }));
  // The host reports the departure under the id the peer was welcomed with. What remains is id 0,
  // the host's own place in the list of clients.
  EXPECT_EQ(host.events.back(), "clientDisconnected:" + std::to_string(rawId));
  EXPECT_EQ(host.net->connectedClients(), std::vector<ClientId>{0});
}

// The roles are swapped: the raw peer is the server and a real client judges its messages. The
// client must stop by itself on a welcome whose version is one too high.
TEST_P(HostileInput, AClientLeavesAServerOfAnotherProtocol) {
  Session s = session();
  RawPeer raw = s.rawServer();
  Peer& a = s.add("a");
  ASSERT_TRUE(a.net->startClient());
  // The raw server needs an established connection before it can send anything, so the welcome
  // waits for this.
  ASSERT_TRUE(s.runUntil([&] {
    raw.pump();
    return raw.connected;
  }));
  std::vector<uint8_t> welcome;
  writeWelcome(welcome, {wire::kProtocolVersion + 1, 1, 30});
  raw.send(welcome);
  ASSERT_TRUE(s.runUntil([&] { return !a.net->isRunning(); }));
  EXPECT_EQ(a.net->stats().dropped(DropReason::WrongProtocol), 1u);
  // The welcome offered id 1, but the client reports kNoClientId: nothing from a refused welcome
  // is kept.
  EXPECT_EQ(a.events, (std::vector<std::string>{"clientStarted", "clientDisconnected:" + std::to_string(kNoClientId),
                                                "clientStopped:0"}));
}

// One packet carries the welcome and five spawns, of which only the fourth can be built. Each of
// the others must be dropped for its own reason without stopping the messages behind it.
TEST_P(HostileInput, SpawnsAClientCannotBuildLeaveNothingBehind) {
  Session s = session();
  RawPeer raw = s.rawServer();
  Peer& a = s.add("a");
  ASSERT_TRUE(a.net->startClient());
  ASSERT_TRUE(s.runUntil([&] {
    raw.pump();
    return raw.connected;
  }));
  std::vector<uint8_t> packet;
  writeWelcome(packet, {wire::kProtocolVersion, 5, 30});
  // Appends to the shared packet, so the welcome written first is also read first. The state holds
  // a single entry for behaviour 0, which keeps each spawn down to one possible fault.
  auto spawn = [&](uint32_t id, std::string_view templateId, uint16_t variable, std::vector<uint8_t> value) {
    std::vector<uint8_t> state;
    appendStateEntry(state, {0, variable, value});
    SpawnMessage m;
    m.objectId = id;
    m.ownerClientId = 0;
    m.templateId = templateId;
    m.state = state;
    writeSpawn(packet, m);
  };
  spawn(1, "nope", kCount, bytesOf(int32_t{1}));
  spawn(2, "probe", 40, bytesOf(int32_t{1}));
  // The text claims 30 characters and brings one, so it fails while its value is being read, after
  // the template has been found.
  spawn(3, "probe", kName, {30, 0, 'a'});
  spawn(4, "probe", kCount, bytesOf(int32_t{7}));
  // Reuses id 4 with another value. The count of 7 expected below proves that the first spawn
  // stands and the second does not overwrite it.
  spawn(4, "probe", kCount, bytesOf(int32_t{8}));
  raw.send(packet);
  // Object 4 comes after the three faulty spawns in the packet, so once it exists they have been
  // handled too.
  ASSERT_TRUE(s.runUntil([&] { return a.probe(4) != nullptr; }));
  s.settle(2);

  const NetworkStats& st = a.net->stats();
  EXPECT_EQ(st.dropped(DropReason::UnknownTemplate), 1u);
  EXPECT_EQ(st.dropped(DropReason::UnknownVariable), 1u);
  EXPECT_EQ(st.dropped(DropReason::MalformedValue), 1u);
  EXPECT_EQ(st.dropped(DropReason::DuplicateObject), 1u);
  EXPECT_EQ(a.net->spawnedObjects().size(), 1u);
  EXPECT_EQ(a.probe(4)->count.value(), 7);
  // Looks at the game and not only at the network's list: a copy begun for spawn 2 or 3 could be
  // missing from the list and still live in the scene.
  EXPECT_EQ(a.game->findAll<Probe>().size(), 1u) << "half-built copies are destroyed";
}

// Unlike transform(), this leaves tick and pose to the caller. Behaviour 0 is the one that takes
// poses on a "mover".
std::vector<uint8_t> pose(uint32_t object, uint32_t tick, TransformState state) {
  std::vector<uint8_t> p;
  writeTransform(p, {object, 0, tick, state});
  return p;
}

// Counts lines, not occurrences, by plain substring. The lines are kept in a local so that begin
// and end belong to the same vector.
size_t linesContaining(const Peer& p, std::string_view text) {
  const std::vector<std::string> lines = p.game->log().captured();
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

// The raw client owns the mover, so ownership can't explain a refusal and the values themselves
// must be judged. All twelve bad messages fall under ImplausibleValue, and unlike garbage they
// must not cost the player the connection.
TEST_P(HostileInput, NonFiniteAndHugeValuesAreDroppedAtTheHostAndNeverApplied) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  RawPeer raw = s.rawClient();
  ASSERT_TRUE(waitForWelcome(s, raw));
  const uint32_t id = host.spawn("mover", welcomedId(raw));
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) != nullptr; }));

  // A NaN compares false with everything, so a range test written as "greater than the limit"
  // would let it through; it needs cases of its own.
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The mover's Probe is behaviour 1; its lean, offset and paint are variables 2, 3, 4.
  struct Case {
    const char* what;
    std::vector<uint8_t> packet;
  };
  // Elements of a braced list are evaluated from left to right, so the seven poses get ticks 11 to
  // 17 and the honest one at the end gets 18. With rising ticks none can be passed over merely for
  // being old.
  uint32_t tick = 10;
  // Finite values are covered as well as NaN and infinity. 3e38 still fits a float but is out of
  // range; a rotation of 1e20 overflows a float when squared, and a zero one has no length to
  // normalise by. The position bound lies between the 9e4 accepted below and the 2e5 refused here.
  const Case cases[] = {
      {"NaN position", pose(id, ++tick, {{nan, 0, 0}, Quat::identity()})},
      {"infinite position", pose(id, ++tick, {{0, -inf, 0}, Quat::identity()})},
      {"position far outside the world", pose(id, ++tick, {{0, 0, 1e30f}, Quat::identity()})},
      {"position just past the bound", pose(id, ++tick, {{2e5f, 0, 0}, Quat::identity()})},
      {"NaN rotation", pose(id, ++tick, {{}, {0, nan, 0, 1}})},
      {"zero rotation", pose(id, ++tick, {{}, {0, 0, 0, 0}})},
      {"huge rotation", pose(id, ++tick, {{}, {0, 0, 0, 1e20f}})},
      {"NaN float", variable(id, 1, 2, bytesOf(nan))},
      {"infinite float", variable(id, 1, 2, bytesOf(-inf))},
      {"huge float", variable(id, 1, 2, bytesOf(3e38f))},
      {"NaN in a vector", variable(id, 1, 3, bytesOf(Vec3{1, nan, 2}))},
      {"infinity in a colour", variable(id, 1, 4, bytesOf(Color{inf, 0, 0, 1}))},
  };
  for (const Case& c : cases) {
    const uint64_t before = host.net->stats().dropped(DropReason::ImplausibleValue);
    raw.send(c.packet, Delivery::Unreliable);
    s.settle(3);
    EXPECT_EQ(host.net->stats().dropped(DropReason::ImplausibleValue), before + 1) << c.what;
  }
  for (Peer* p : {&host, &a}) {
    const NetworkObject* object = p->net->spawnedObject(id);
    EXPECT_EQ(object->transform().position(), Vec3{}) << "no pose was taken";
    EXPECT_TRUE(p->probe(id)->changes.empty()) << "no value was taken";
    EXPECT_EQ(p->probe(id)->lean.value(), 0.f);
  }
  // The client makes the same check on what it receives, so a bad value forwarded by the host
  // would have raised this counter.
  EXPECT_EQ(a.net->stats().dropped(DropReason::ImplausibleValue), 0u) << "nothing was passed on";
  EXPECT_GE(linesContaining(host, "value not finite or out of range"), 1u) << "the drops are logged";
  // Twelve drops may leave at most four lines, so the log can't be used to count them; the
  // statistics can.
  EXPECT_LE(linesContaining(host, "value not finite or out of range"), 4u) << "and the log is rate-limited";
  raw.pump();
  EXPECT_FALSE(raw.disconnected) << "a glitching simulation is not a reason to drop the player";

  // The largest values an honest peer sends still pass.
  raw.send(pose(id, ++tick, {{-9e4f, 10, 9e4f}, Quat::identity()}), Delivery::Unreliable);
  raw.send(variable(id, 1, 2, bytesOf(359.5f)));
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id)->lean.value() == 359.5f; }));
  // The pose sent has x at -9e4; the looser bound also accepts a copy that is still on its way
  // there.
  ASSERT_TRUE(s.runUntil([&] { return a.net->spawnedObject(id)->transform().position().x < -8e4f; }));
}

// The same check in the other direction: bad values are refused both inside a spawn, where the
// whole object is given up, and in updates, where the object keeps its last good state.
TEST_P(HostileInput, AClientNeverTakesNonFiniteStateFromItsServer) {
  Session s = session();
  RawPeer raw = s.rawServer();
  Peer& a = s.add("a");
  ASSERT_TRUE(a.net->startClient());
  ASSERT_TRUE(s.runUntil([&] {
    raw.pump();
    return raw.connected;
  }));
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<uint8_t> packet;
  writeWelcome(packet, {wire::kProtocolVersion, 5, 30});
  auto spawn = [&](uint32_t id, TransformState at, std::vector<uint8_t> lean) {
    std::vector<uint8_t> state;
    appendStateEntry(state, {1, 2, lean});
    SpawnMessage m;
    m.objectId = id;
    m.templateId = "mover";
    m.pose = at;
    m.state = state;
    writeSpawn(packet, m);
  };
  spawn(1, {{nan, 0, 0}, Quat::identity()}, bytesOf(0.f));
  // The default pose is valid, so the NaN lean is the only fault in this spawn.
  spawn(2, {}, bytesOf(nan));
  spawn(3, {{1, 2, 3}, Quat::identity()}, bytesOf(1.5f));
  raw.send(packet);
  // The updates below must find object 3 in place, or they would be dropped as UnknownObject
  // instead.
  ASSERT_TRUE(s.runUntil([&] { return a.probe(3) != nullptr; }));
  raw.send(pose(3, 50, {{0, nan, 0}, Quat::identity()}), Delivery::Unreliable);
  raw.send(variable(3, 1, 2, bytesOf(std::numeric_limits<float>::infinity())));
  s.settle(6);

  // Two refused spawns, one pose and one variable make four. The connection survives them, as the
  // last line checks.
  EXPECT_EQ(a.net->stats().dropped(DropReason::ImplausibleValue), 4u);
  EXPECT_EQ(a.net->spawnedObjects().size(), 1u);
  EXPECT_EQ(a.game->findAll<Probe>().size(), 1u) << "half-built copies are destroyed";
  EXPECT_EQ(a.probe(3)->lean.value(), 1.5f);
  EXPECT_EQ(a.net->spawnedObject(3)->transform().position(), (Vec3{1, 2, 3}));
  EXPECT_TRUE(a.net->isConnectedClient());
}

// Object 7 is never spawned, so all its state is dropped, before and after the welcome. Such drops
// are counted but must neither end the connection nor appear as errors.
TEST_P(HostileInput, StateThatOvertakesTheWelcomeIsNotHeldAgainstTheServer) {
  Session s = session();
  RawPeer raw = s.rawServer();
  Peer& a = s.add("a");
  ASSERT_TRUE(a.net->startClient());
  ASSERT_TRUE(s.runUntil([&] {
    raw.pump();
    return raw.connected;
  }));
  // A lossy link delivers the unreliable poses (and values) of objects the client
  // has not heard of long before the reliable welcome and spawns get through.
  for (uint32_t tick = 1; tick <= 40; ++tick) {
    raw.send(pose(7, tick, {{1, 0, 0}, Quat::identity()}), Delivery::Unreliable);
    raw.send(variable(7, 1, 2, bytesOf(float(tick))), Delivery::Unreliable);
  }
  s.settle(6);
  ASSERT_TRUE(a.net->isRunning()) << "state before the welcome is expected traffic";
  std::vector<uint8_t> welcome;
  writeWelcome(welcome, {wire::kProtocolVersion, 5, 30});
  raw.send(welcome);
  // These are unreliable and may still overtake the welcome just sent, so both sides of that
  // moment are covered.
  for (uint32_t tick = 41; tick <= 80; ++tick) raw.send(pose(7, tick, {}), Delivery::Unreliable);
  ASSERT_TRUE(s.runUntil([&] { return a.net->isConnectedClient(); }));
  s.settle(6);
  EXPECT_TRUE(a.net->isConnectedClient());
  // 40 poses and 40 values before the welcome plus 40 poses after it make 120.
  EXPECT_EQ(a.net->stats().dropped(DropReason::UnknownObject), 120u);
  EXPECT_EQ(a.net->stats().dropped(DropReason::UnexpectedMessage), 0u);
  EXPECT_TRUE(a.errors().empty());
}

// Checks that the log stays bounded even when the sender returns under a new connection each time,
// while the counters still record every message.
TEST_P(HostileInput, GarbageFloodsEndTheConnectionAndWriteABoundedLog) {
  Session s = session();
  Peer& host = s.host();
  std::vector<uint8_t> flood;
  // 1000 empty messages of unknown type, 3 bytes each, so 3000 bytes go out in a single send.
  for (int i = 0; i < 1000; ++i) flood.insert(flood.end(), {200, 0, 0});
  constexpr int kReconnects = 8;
  for (int round = 0; round < kReconnects; ++round) {
    RawPeer raw = s.rawClient();
    ASSERT_TRUE(waitForWelcome(s, raw));
    raw.send(flood);
    ASSERT_TRUE(s.runUntil([&] {
      raw.pump();
      return raw.disconnected;
    })) << "round " << round;
  }
  // The whole flood is counted, including what follows the message that reached the limit: 8
  // rounds of 1000 make 8000.
  EXPECT_EQ(host.net->stats().dropped(DropReason::UnknownMessageType), 1000u * kReconnects);
  // With 8 lines per peer alone, 8 rounds could write 64 lines; staying within 40 shows that the
  // shared limit works too.
  EXPECT_LE(linesContaining(host, "dropped a message"), 40u) << "8 lines per peer, 40 for all peers together";
  // The search is by substring and "disconnected from" would match as well. The host's own lines
  // read "disconnected: " and so stay out of this count.
  EXPECT_EQ(linesContaining(host, "connected from"), size_t{kReconnects}) << "every connect is logged once";
  EXPECT_EQ(linesContaining(host, "disconnected: too many malformed messages (1000 dropped)"), size_t{kReconnects})
      << "every disconnect is logged once, with its reason";
  EXPECT_EQ(host.net->connectedClients(), std::vector<ClientId>{0});
}

// The same departure reads differently at each end: the side that leaves knows why, the other only
// sees the connection close. Ids follow the order of joining, so a is client 1 and b client 2.
TEST_P(HostileInput, EveryConnectAndDisconnectIsLoggedOnceWithItsReason) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  b.net->shutdown();
  // The host must notice b's departure before it shuts down itself, or b could be logged with the
  // shutdown as its reason. The two ids left are the host and a.
  ASSERT_TRUE(s.runUntil([&] { return host.net->connectedClients().size() == 2; }));
  host.net->shutdown();
  ASSERT_TRUE(s.runUntil([&] { return !a.net->isRunning(); }));
  // Only the start of the peer's address is compared, as the UDP port differs from run to run.
  const std::string from = GetParam() == Medium::Udp ? "127.0.0.1:" : "connection ";
  EXPECT_EQ(linesContaining(host, "client 1 connected from " + from), 1u);
  EXPECT_EQ(linesContaining(host, "client 2 connected from " + from), 1u);
  EXPECT_EQ(linesContaining(host, "client 2 (" + from), 1u);
  EXPECT_EQ(linesContaining(host, "disconnected: connection closed or timed out"), 1u);
  EXPECT_EQ(linesContaining(host, "client 1 (" + from), 1u);
  EXPECT_EQ(linesContaining(host, "disconnected: the server shut down"), 1u);
  EXPECT_EQ(linesContaining(b, "disconnected from the server as client 2: this client left"), 1u);
  EXPECT_EQ(linesContaining(a, "disconnected from the server as client 1: connection closed"), 1u);
}

// The raw socket only sends connect requests and never completes a handshake. None of the 200 may
// become a client, and together they may cost one log line.
TEST_P(HostileInput, AFloodOfRefusedConnectsLeavesACountedLineNowAndThen) {
  if (GetParam() != Medium::Udp) GTEST_SKIP() << "only a UDP server verifies its sources";
  Session s = session();
  Peer& host = s.host();
  RawUdpSocket flood;
  for (uint32_t i = 0; i < 200; ++i) {
    flood.sendTo(s.port(), raw::enetConnect(i, 0));
    // Runs the session after every 50 requests, at i = 49, 99, 149 and 199, so the host reads them
    // in portions instead of facing all 200 at once.
    if (i % 50 == 49) s.settle(1);
  }
  s.settle(6);
  EXPECT_EQ(linesContaining(host, "connection attempts"), 1u) << "one line for the whole flood";
  EXPECT_EQ(linesContaining(host, "since the transport started"), 1u);
  EXPECT_EQ(host.net->connectedClients(), std::vector<ClientId>{0});
}

INSTANTIATE_TEST_SUITE_P(Net, HostileInput, testing::Values(Medium::InMemory, Medium::Udp), mediumName);

}  // namespace
}  // namespace rl::test

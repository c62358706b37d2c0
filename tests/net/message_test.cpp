// Packets of messages: what is written reads back field for field, and a
// broken packet costs only the broken part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/message.h"
#include "engine/net/wire_limits.h"

namespace rl {
namespace {

/// Records what the decoder hands over.
struct Recorder : MessageHandler {
  // One entry per delivered message, in the order the decoder hands them over. Kinds that a test
  // must tell apart carry an id, a template or a call number, so one vector comparison checks both
  // content and order.
  std::vector<std::string> seen;
  // Kept apart from seen, so a test can check which drops happened and which messages arrived, but
  // not how the two interleaved.
  std::vector<DropReason> drops;
  SpawnMessage spawn;
  // The state and value bytes are copied out during the callback, so a test can compare them
  // afterwards without relying on what the message itself refers to.
  std::vector<uint8_t> spawnState;
  VariableMessage variable;
  std::vector<uint8_t> variableValue;
  TransformMessage transform;
  WelcomeMessage welcome;
  SequenceMessage sequence;

  // The comma operator notes the arrival and keeps the message in one statement. A later message
  // of the same kind replaces the stored one, while seen keeps both entries.
  void onWelcome(const WelcomeMessage& m) override { seen.push_back("welcome"), welcome = m; }
  void onSpawn(const SpawnMessage& m) override {
    seen.push_back("spawn:" + std::string(m.templateId));
    spawn = m;
    spawnState.assign(m.state.begin(), m.state.end());
  }
  void onDespawn(const DespawnMessage& m) override { seen.push_back("despawn:" + std::to_string(m.objectId)); }
  void onVariable(const VariableMessage& m) override {
    seen.push_back("variable");
    variable = m;
    variableValue.assign(m.value.begin(), m.value.end());
  }
  void onServerCall(const ServerCallMessage& m) override { seen.push_back("call:" + std::to_string(m.call)); }
  void onTransform(const TransformMessage& m) override { seen.push_back("transform"), transform = m; }
  void onSequence(const SequenceMessage& m) override { seen.push_back("sequence"), sequence = m; }
  void onState(const StateMessage& m) override { seen.push_back("state:" + std::to_string(m.objectId)); }
  void onDropped(DropReason r) override { drops.push_back(r); }
};

// Starts from a fresh recorder, so nothing carries over between cases. It returns a plain
// Recorder; tests that need the blocks of State messages call decodePacket with a Blocks instead.
Recorder decode(const std::vector<uint8_t>& packet) {
  Recorder r;
  decodePacket(packet, r);
  return r;
}

// Six kinds go into one packet, each writer appending behind the last, so this also checks that
// the decoder finds where every message ends. Sequence and State messages have tests of their own
// below.
TEST(NetMessages, EveryKindReadsBackAsWritten) {
  std::vector<uint8_t> packet, state;
  const uint8_t value[] = {0xAA, 0xBB};
  appendStateEntry(state, {2, 5, value});
  // An entry with no value bytes must survive as well; it still takes up its behaviour, variable
  // and length fields.
  appendStateEntry(state, {3, 0, {}});
  SpawnMessage spawn;
  spawn.objectId = 77;
  spawn.ownerClientId = 4;
  // The two flags get opposite values, so swapping them on either side would fail the checks
  // below.
  spawn.playerObject = true;
  spawn.destroyWithScene = false;
  spawn.templateId = "bike/2";
  // A unit quaternion: 0.6 squared plus 0.8 squared is 1.
  spawn.pose = {{1, 2, 3}, Quat(0, 0.6f, 0, 0.8f)};
  spawn.state = state;

  ASSERT_TRUE(writeWelcome(packet, {wire::kProtocolVersion, 9, 30}));
  ASSERT_TRUE(writeSpawn(packet, spawn));
  ASSERT_TRUE(writeVariable(packet, {77, 2, 5, value}));
  ASSERT_TRUE(writeServerCall(packet, {77, 1, 3, value}));
  ASSERT_TRUE(writeTransform(packet, {77, 0, 1234, {{4, 5, 6}, Quat::identity()}}));
  ASSERT_TRUE(writeDespawn(packet, {77}));

  Recorder r = decode(packet);
  EXPECT_TRUE(r.drops.empty());
  EXPECT_EQ(r.seen, (std::vector<std::string>{"welcome", "spawn:bike/2", "variable", "call:3",
                                              "transform", "despawn:77"}));
  EXPECT_EQ(r.welcome.clientId, 9u);
  EXPECT_EQ(r.welcome.tickRate, 30);
  EXPECT_EQ(r.spawn.objectId, 77u);
  EXPECT_EQ(r.spawn.ownerClientId, 4u);
  EXPECT_TRUE(r.spawn.playerObject);
  EXPECT_FALSE(r.spawn.destroyWithScene);
  EXPECT_EQ(r.spawn.pose.position, Vec3(1, 2, 3));
  EXPECT_EQ(r.spawnState, state);
  EXPECT_EQ(r.variable.behaviour, 2);
  EXPECT_EQ(r.variable.variable, 5);
  EXPECT_EQ(r.variableValue, (std::vector<uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(r.transform.tick, 1234u);
  EXPECT_EQ(r.transform.pose.position, Vec3(4, 5, 6));

  // The spawn carries its state as one run of bytes, so the entries are walked in a second step.
  // Only the behaviour and variable numbers are gathered here; the byte comparison of spawnState
  // above already covers the values.
  std::vector<std::pair<int, int>> entries;
  EXPECT_TRUE(forEachStateEntry(state, [&](const StateEntry& e) {
    entries.emplace_back(e.behaviour, e.variable);
  }));
  EXPECT_EQ(entries, (std::vector<std::pair<int, int>>{{2, 5}, {3, 0}}));
}

/// Records the blocks of State messages.
struct Blocks : Recorder {
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> blocks;
  // Calls the base first so that seen still gets its "state:" entry, then copies the block because
  // tests read it after decoding has ended.
  void onState(const StateMessage& m) override {
    Recorder::onState(m);
    blocks.emplace_back(m.objectId, std::vector<uint8_t>(m.block.begin(), m.block.end()));
  }
};

/// Blocks of two objects: 300 with two floats (slots 3 and 15) and a pose, 7 with one float.
std::vector<uint8_t> twoObjectBlocks() {
  // The floats 1 and 2 as four bytes each, low byte first; the reading test gets them back with
  // f32().
  const uint8_t lean[] = {0x00, 0x00, 0x80, 0x3F};
  const uint8_t spin[] = {0x00, 0x00, 0x00, 0x40};
  std::vector<uint8_t> body;
  StateBlockWriter bike;
  bike.variable(3, lean);
  // Seven slots fit in a presence byte, so slot 15 = 2 * 7 + 1 is bit 1 of the third. The middle
  // byte holds no slot but must still be there to reach it.
  bike.variable(15, spin);  // a third presence byte
  // 65535 is the largest tick that sixteen bits hold, so a narrower or signed field would show.
  bike.pose(0, 65535, {{1.5f, -2, 3000}, Quat::fromEuler(0, 90, 0)});
  // The id goes before the block in a variable-length form: 300 needs two bytes, 7 below needs
  // one. The length byte after it counts the block alone, here 3 + 8 + 1 + 15 = 27.
  bike.appendTo(body, 300);
  StateBlockWriter other;
  other.variable(0, lean);
  // Without a pose the second presence string is still written, as a single zero byte, which makes
  // this block 1 + 4 + 1 = 6 bytes long.
  other.appendTo(body, 7);
  return body;
}

TEST(NetMessages, AStatePacketReadsBackObjectByObject) {
  const std::vector<uint8_t> body = twoObjectBlocks();
  std::vector<uint8_t> packet;
  ASSERT_TRUE(writeSequence(packet, {513, 77}));
  ASSERT_TRUE(writeState(packet, body));

  Blocks r;
  decodePacket(packet, r);
  EXPECT_TRUE(r.drops.empty());
  EXPECT_EQ(r.seen, (std::vector<std::string>{"sequence", "state:300", "state:7"}));
  EXPECT_EQ(r.sequence.sequence, 513);
  EXPECT_EQ(r.sequence.ack, 77);
  // Sequence, State header, then id, length, presence (3 bytes), 2 floats, presence, tick and pose;
  // then id, length, presence, 1 float, presence.
  EXPECT_EQ(packet.size(), 7u + 3 + (2 + 1 + 3 + 8 + 1 + 15) + (1 + 1 + 1 + 4 + 1));

  // The block has to be read strictly in the order it was written: variable slots, their values,
  // pose slots, then tick and pose. Values carry no length of their own, so a reader that gets one
  // width wrong misreads everything after it.
  ByteReader b(r.blocks[0].second);
  EXPECT_EQ(readPresence(b), (std::vector<uint16_t>{3, 15}));
  EXPECT_EQ(b.f32(), 1.0f);
  EXPECT_EQ(b.f32(), 2.0f);
  EXPECT_EQ(readPresence(b), std::vector<uint16_t>{0});
  uint16_t tick;
  TransformState pose;
  readBlockPose(b, tick, pose);
  EXPECT_EQ(tick, 65535);
  // Near rather than equal, because the block stores a pose in a shortened, rounded form: tick and
  // pose together take 15 bytes here, against 28 for the pose alone in a spawn.
  EXPECT_NEAR(pose.position.z, 3000, 0.001f);
  EXPECT_TRUE(b.finished());
}

TEST(NetMessages, ACompactStatePacketReadsBackAsItsNumberAckAndBlocks) {
  const std::vector<uint8_t> body = twoObjectBlocks();
  std::vector<uint8_t> packet, messages;
  // The compact form drops both message headers. The same body is also written as separate
  // messages, and both packets must decode to the same blocks.
  writeStatePacket(packet, {513, 77}, body);
  writeSequence(messages, {513, 77});
  writeState(messages, body);

  Blocks r, asMessages;
  decodePacket(packet, r);
  decodePacket(messages, asMessages);
  EXPECT_TRUE(r.drops.empty());
  EXPECT_EQ(r.seen, (std::vector<std::string>{"sequence", "state:300", "state:7"}));
  EXPECT_EQ(r.blocks, asMessages.blocks) << "the same blocks as a Sequence and a State message carry";
  EXPECT_EQ(r.sequence.sequence, 513);
  EXPECT_EQ(r.sequence.ack, 77);
  // Type, number and ack, then the blocks exactly as a State message's body holds them.
  EXPECT_EQ(packet.size(), 5 + body.size());
  // Type 9, then number and ack as sixteen bits each, low byte first: 513 = 2 * 256 + 1 becomes 1,
  // 2 and 77 becomes 77, 0.
  EXPECT_EQ(std::vector<uint8_t>(packet.begin(), packet.begin() + 5), (std::vector<uint8_t>{9, 1, 2, 77, 0}));

  // With no blocks the packet is just its five-byte start and counts as valid: the sequence
  // arrives and nothing is dropped. A State message without objects, by contrast, is a malformed
  // body.
  std::vector<uint8_t> ackAlone;
  writeStatePacket(ackAlone, {4, 3}, {});
  const Recorder a = decode(ackAlone);
  EXPECT_EQ(a.seen, std::vector<std::string>{"sequence"});
  EXPECT_TRUE(a.drops.empty());
  EXPECT_EQ(ackAlone.size(), 5u);
}

// The low seven bits of a byte mark slots and the high bit says another byte follows: 0x05 is
// slots 0 and 2, while 0x80, 0x01 is slot 7. Refusing an empty last byte leaves each set of slots
// one encoding.
TEST(NetMessages, PresenceBitStringsHaveOneForm) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool valid;
    std::vector<uint16_t> slots;
  };
  const Case cases[] = {
      {{0x00}, true, {}},
      {{0x05}, true, {0, 2}},
      {{0x80, 0x01}, true, {7}},
      {{0x81, 0x00}, false, {}},  // a needless trailing byte
      {{0x81}, false, {}},        // cut short
  };
  for (const Case& c : cases) {
    ByteReader r(c.bytes);
    const std::vector<uint16_t> slots = readPresence(r);
    EXPECT_EQ(r.finished(), c.valid);
    // After a failed read the returned slots mean nothing, so they are compared for valid strings
    // only.
    if (c.valid) EXPECT_EQ(slots, c.slots);
  }
  // The first 9362 bytes cover slots 0 to 65533. The last, with all seven bits set, marks 65534 to
  // 65540, and those from 65536 on do not fit a sixteen-bit slot number.
  std::vector<uint8_t> past16Bits(9363, 0x80);
  past16Bits.back() = 0x7F;
  ByteReader r(past16Bits);
  readPresence(r);
  EXPECT_FALSE(r.ok()) << "no slot past 65535";
}

TEST(NetMessages, ABodyTooLongForItsHeaderIsNotWritten) {
  // One byte is already in the packet, so the check below shows that a refused write puts back the
  // old length and does not clear the whole buffer.
  std::vector<uint8_t> packet{9};
  // The value alone uses up the limit, so the object id and the other fields push the body past
  // it.
  const std::vector<uint8_t> huge(wire::kMaxMessageBody, 0);
  EXPECT_FALSE(writeVariable(packet, {1, 0, 0, huge}));
  EXPECT_EQ(packet, std::vector<uint8_t>{9}) << "nothing half-written is left behind";
  SpawnMessage longName;
  // A name of 65 bytes would fit the one-byte length field, so the refusal comes from a separate
  // limit on template names.
  const std::string name(65, 't');
  longName.templateId = name;
  EXPECT_FALSE(writeSpawn(packet, longName));
}

/// A valid despawn message (type 3, length 4, id 5) to follow each broken part.
const std::vector<uint8_t> kDespawn5{3, 4, 0, 5, 0, 0, 0};
/// The start of a compact state packet numbered 1, acking nothing.
const std::vector<uint8_t> kNumberOne{9, 1, 0, 0, 0};

// Takes the left side by value and appends to that copy, so the shared constants stay unchanged.
// Both operands are std types, so the operator is found only because the tests sit in this same
// namespace.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Most framed cases end in a good despawn, which shows whether the decoder found the next message.
// A bad body is skipped by its header's length; a length past the end leaves no next start to
// find, so the rest is lost.
TEST(NetMessages, MalformedPacketsAreDroppedPartByPart) {
  struct Case {
    const char* what;
    std::vector<uint8_t> packet;
    std::vector<DropReason> drops;
    std::vector<std::string> stillDelivered;
  };
  // In the last case the despawn's bytes 3, 4, 0, 5, 0, 0, 0 are read as blocks: object 3, length
  // 4, block 0, 5, 0, 0. That one is delivered, and the leftover 0 is an object id of zero, which
  // is malformed. Blocks are handed over as they are reached, so good ones before a broken one
  // still count.
  const Case cases[] = {
      {"empty packet", {}, {}, {}},
      {"truncated header after a good message", kDespawn5 + std::vector<uint8_t>{3, 4},
       {DropReason::TruncatedHeader}, {"despawn:5"}},
      {"length beyond payload ends the packet", std::vector<uint8_t>{4, 0xFF, 0x00, 1, 2} + kDespawn5,
       {DropReason::LengthBeyondPayload}, {}},
      {"unknown type is skipped by its length", std::vector<uint8_t>{99, 1, 0, 7} + kDespawn5,
       {DropReason::UnknownMessageType}, {"despawn:5"}},
      {"type zero is unknown", std::vector<uint8_t>{0, 0, 0} + kDespawn5,
       {DropReason::UnknownMessageType}, {"despawn:5"}},
      {"body shorter than its record", std::vector<uint8_t>{3, 3, 0, 5, 0, 0} + kDespawn5,
       {DropReason::MalformedBody}, {"despawn:5"}},
      {"body longer than its record", std::vector<uint8_t>{3, 5, 0, 5, 0, 0, 0, 0} + kDespawn5,
       {DropReason::MalformedBody}, {"despawn:5"}},
      {"welcome too short", std::vector<uint8_t>{1, 2, 0, 1, 0}, {DropReason::MalformedBody}, {}},
      {"transform missing its rotation", std::vector<uint8_t>{6, 10, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0},
       {DropReason::MalformedBody}, {}},
      {"sequence number zero", std::vector<uint8_t>{7, 4, 0, 0, 0, 1, 0} + kDespawn5, {DropReason::MalformedBody},
       {"despawn:5"}},
      {"sequence cut short", std::vector<uint8_t>{7, 3, 0, 1, 0, 1} + kDespawn5, {DropReason::MalformedBody},
       {"despawn:5"}},
      {"state of object zero", std::vector<uint8_t>{8, 4, 0, 0, 2, 0, 0} + kDespawn5, {DropReason::MalformedBody},
       {"despawn:5"}},
      {"state without objects", std::vector<uint8_t>{8, 0, 0} + kDespawn5, {DropReason::MalformedBody}, {"despawn:5"}},
      {"state block shorter than two presence strings", std::vector<uint8_t>{8, 3, 0, 5, 1, 0} + kDespawn5,
       {DropReason::MalformedBody}, {"despawn:5"}},
      {"state block longer than the body", std::vector<uint8_t>{8, 4, 0, 5, 3, 0, 0} + kDespawn5,
       {DropReason::MalformedBody}, {"despawn:5"}},
      {"state with an overlong object id", std::vector<uint8_t>{8, 5, 0, 0x85, 0x00, 2, 0, 0} + kDespawn5,
       {DropReason::MalformedBody}, {"despawn:5"}},
      {"a broken block after a good one", std::vector<uint8_t>{8, 8, 0, 5, 2, 0, 0, 6, 9, 0, 0} + kDespawn5,
       {DropReason::MalformedBody}, {"state:5", "despawn:5"}},
      // Compact state packets: number and ack, then blocks to the end.
      {"compact: type alone", {9}, {DropReason::TruncatedHeader}, {}},
      {"compact: ack cut short", {9, 1, 0, 0}, {DropReason::TruncatedHeader}, {}},
      {"compact: number zero", {9, 0, 0, 1, 0, 5, 2, 0, 0}, {DropReason::MalformedBody}, {}},
      {"compact: object zero", kNumberOne + std::vector<uint8_t>{0, 2, 0, 0}, {DropReason::MalformedBody},
       {"sequence"}},
      {"compact: a broken block after a good one", kNumberOne + std::vector<uint8_t>{5, 2, 0, 0, 6, 9, 0, 0},
       {DropReason::MalformedBody}, {"sequence", "state:5"}},
      {"compact: what follows the number is blocks, never messages", kNumberOne + kDespawn5,
       {DropReason::MalformedBody}, {"sequence", "state:3"}},
  };
  for (const Case& c : cases) {
    Recorder r = decode(c.packet);
    EXPECT_EQ(r.drops, c.drops) << c.what;
    EXPECT_EQ(r.seen, c.stillDelivered) << c.what;
  }
}

TEST(NetMessages, MalformedSpawnsAreDropped) {
  // Builds a valid spawn and lets mutate damage its bytes in place. The offsets used by the cases
  // hold only for a four-letter template and a single entry with a one-byte value, so changing
  // either here means recounting them.
  auto spawnPacket = [](auto&& mutate) {
    std::vector<uint8_t> state;
    const uint8_t value[] = {1};
    appendStateEntry(state, {0, 0, value});
    SpawnMessage m;
    m.templateId = "bike";
    m.state = state;
    std::vector<uint8_t> packet;
    writeSpawn(packet, m);
    mutate(packet);
    return packet;
  };
  // Body offsets: id 3..6, owner 7..14, flags 15, template length 16, "bike" 17..20,
  // pose 21..48, state from 49 (behaviour, variable, length 53..54, value 55).
  struct Case {
    const char* what;
    std::vector<uint8_t> packet;
  };
  const Case cases[] = {
      {"unknown flag bit", spawnPacket([](auto& p) { p[15] = 0x80; })},
      {"template length beyond the body", spawnPacket([](auto& p) { p[16] = 200; })},
      {"state entry length beyond the state", spawnPacket([](auto& p) { p[53] = 9; })},
      {"state entry cut short", spawnPacket([](auto& p) {
         // Removes the entry's only value byte and lowers the header's length from 53 to 52 to
         // match. Without the second step the packet would fail earlier, as a length beyond the
         // payload, and never reach the entry check.
         p.pop_back();
         p[1] -= 1;
       })},
  };
  EXPECT_TRUE(decode(spawnPacket([](auto&) {})).drops.empty()) << "the unmutated spawn is valid";
  for (const Case& c : cases)
    EXPECT_EQ(decode(c.packet).drops, std::vector<DropReason>{DropReason::MalformedBody}) << c.what;
}

}  // namespace
}  // namespace rl

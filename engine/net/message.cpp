/*
 * Turns message structs into bytes and bytes back into handler calls. Writers go through
 * writeMessage(), which frames a body and undoes one that is too long; the compact state packet is
 * written without that frame. On the way in, decodePacket() tells the two packet forms apart by
 * the first byte, cuts out each message's body and gives it to a strict reader, so the handler
 * gets either a complete message or a drop reason. StateBlockWriter builds the state blocks that
 * readPresence() and readBlockPose() take apart, so both sides must change together.
 */
#include "engine/net/message.h"

#include <cassert>

#include "engine/net/quantised_pose.h"
#include "engine/net/wire_limits.h"

namespace rl {
namespace {

// The flags share one byte of a Spawn. readSpawn() refuses any bit outside kKnownSpawnFlags, so a
// new flag must join that mask or its messages are dropped.
constexpr uint8_t kPlayerObjectFlag = 1;
constexpr uint8_t kDestroyWithSceneFlag = 2;
constexpr uint8_t kKnownSpawnFlags = kPlayerObjectFlag | kDestroyWithSceneFlag;

/// Writes the header, lets writeBody fill the body, then patches the length in.
/// A body too long for its header is taken back out again.
template <class F>
bool writeMessage(std::vector<uint8_t>& out, MessageType type, F&& writeBody) {
  const size_t start = out.size();
  ByteWriter w(out);
  w.u8(static_cast<uint8_t>(type));
  w.u16(0);
  writeBody(w);
  const size_t bodyLength = out.size() - start - wire::kMessageHeaderSize;
  if (bodyLength > wire::kMaxMessageBody) {
    // Cuts back to the earlier messages, so a refused one leaves no trace in the packet.
    out.resize(start);
    return false;
  }
  w.patchU16(start + 1, static_cast<uint16_t>(bodyLength));
  return true;
}

// ---- body readers: each returns false when the body is not exactly its record.

bool readWelcome(ByteReader& r, WelcomeMessage& m) {
  m.protocolVersion = r.u16();
  m.clientId = r.u64();
  m.tickRate = r.u16();
  return r.finished();
}

bool readSpawn(ByteReader& r, SpawnMessage& m) {
  m.objectId = r.u32();
  m.ownerClientId = r.u64();
  const uint8_t flags = r.u8();
  m.playerObject = flags & kPlayerObjectFlag;
  m.destroyWithScene = flags & kDestroyWithSceneFlag;
  const uint8_t templateLength = r.u8();
  m.templateId = r.text(templateLength);
  NetCodec<TransformState>::read(r, m.pose);
  // The state is only framed here, not understood: the empty callback below makes
  // forEachStateEntry() check that each entry's length fits, so later users can walk it.
  m.state = r.rest();
  return r.finished() && (flags & ~kKnownSpawnFlags) == 0 &&
         templateLength <= wire::kMaxTemplateIdLength &&
         forEachStateEntry(m.state, [](const StateEntry&) {});
}

bool readDespawn(ByteReader& r, DespawnMessage& m) {
  m.objectId = r.u32();
  return r.finished();
}

bool readVariable(ByteReader& r, VariableMessage& m) {
  m.objectId = r.u32();
  m.behaviour = r.u16();
  m.variable = r.u16();
  m.value = r.rest();
  return r.finished();
}

bool readServerCall(ByteReader& r, ServerCallMessage& m) {
  m.objectId = r.u32();
  m.behaviour = r.u16();
  m.call = r.u16();
  m.arguments = r.rest();
  return r.finished();
}

bool readTransform(ByteReader& r, TransformMessage& m) {
  m.objectId = r.u32();
  m.behaviour = r.u16();
  m.tick = r.u32();
  NetCodec<TransformState>::read(r, m.pose);
  return r.finished();
}

bool readSequence(ByteReader& r, SequenceMessage& m) {
  m.sequence = r.u16();
  m.ack = r.u16();
  // Zero is no packet number, since numbering skips it; an ack of zero is valid and passes.
  return r.finished() && m.sequence != 0;
}

/// The smallest block: two empty presence bit strings.
constexpr uint32_t kMinBlock = 2;

/// Hands over each object block of a State body; a block whose framing is broken
/// drops it and the rest of the body.
void decodeState(ByteReader& r, MessageHandler& h) {
  if (r.remaining() == 0) return h.onDropped(DropReason::MalformedBody);
  while (r.remaining() > 0) {
    StateMessage m;
    m.objectId = r.varU32();
    const uint32_t length = r.varU32();
    m.block = r.bytes(length);
    // Blocks handed over earlier stay delivered. The rest is given up because a bad length leaves
    // no way to find where the next block starts.
    if (!r.ok() || m.objectId == 0 || length < kMinBlock) return h.onDropped(DropReason::MalformedBody);
    h.onState(m);
  }
}

template <class M>
void deliver(ByteReader& body, MessageHandler& handler, bool (*read)(ByteReader&, M&),
             void (MessageHandler::*on)(const M&)) {
  // A fresh message each time, so a read that fails halfway leaves its partial fields here and
  // they never reach the handler.
  M m;
  if (read(body, m))
    (handler.*on)(m);
  else
    handler.onDropped(DropReason::MalformedBody);
}

void decodeMessage(MessageType type, std::span<const uint8_t> bodyBytes, MessageHandler& h) {
  ByteReader body(bodyBytes);
  switch (type) {
    case MessageType::Welcome: return deliver(body, h, readWelcome, &MessageHandler::onWelcome);
    case MessageType::Spawn: return deliver(body, h, readSpawn, &MessageHandler::onSpawn);
    case MessageType::Despawn: return deliver(body, h, readDespawn, &MessageHandler::onDespawn);
    case MessageType::Variable: return deliver(body, h, readVariable, &MessageHandler::onVariable);
    case MessageType::ServerCall:
      return deliver(body, h, readServerCall, &MessageHandler::onServerCall);
    case MessageType::Transform:
      return deliver(body, h, readTransform, &MessageHandler::onTransform);
    case MessageType::Sequence: return deliver(body, h, readSequence, &MessageHandler::onSequence);
    case MessageType::State: return decodeState(body, h);
  }
  // The switch has no default: a type byte outside the enum matches no case and ends up here.
  h.onDropped(DropReason::UnknownMessageType);
}

}  // namespace

bool writeWelcome(std::vector<uint8_t>& out, const WelcomeMessage& m) {
  return writeMessage(out, MessageType::Welcome, [&](ByteWriter& w) {
    w.u16(m.protocolVersion);
    w.u64(m.clientId);
    w.u16(m.tickRate);
  });
}

bool writeSpawn(std::vector<uint8_t>& out, const SpawnMessage& m) {
  if (m.templateId.size() > wire::kMaxTemplateIdLength) return false;
  return writeMessage(out, MessageType::Spawn, [&](ByteWriter& w) {
    w.u32(m.objectId);
    w.u64(m.ownerClientId);
    w.u8((m.playerObject ? kPlayerObjectFlag : 0) | (m.destroyWithScene ? kDestroyWithSceneFlag : 0));
    w.u8(static_cast<uint8_t>(m.templateId.size()));
    w.bytes(m.templateId);
    NetCodec<TransformState>::write(w, m.pose);
    w.bytes(m.state);
  });
}

bool writeDespawn(std::vector<uint8_t>& out, const DespawnMessage& m) {
  return writeMessage(out, MessageType::Despawn, [&](ByteWriter& w) { w.u32(m.objectId); });
}

bool writeVariable(std::vector<uint8_t>& out, const VariableMessage& m) {
  return writeMessage(out, MessageType::Variable, [&](ByteWriter& w) {
    w.u32(m.objectId);
    w.u16(m.behaviour);
    w.u16(m.variable);
    w.bytes(m.value);
  });
}

bool writeServerCall(std::vector<uint8_t>& out, const ServerCallMessage& m) {
  return writeMessage(out, MessageType::ServerCall, [&](ByteWriter& w) {
    w.u32(m.objectId);
    w.u16(m.behaviour);
    w.u16(m.call);
    w.bytes(m.arguments);
  });
}

bool writeTransform(std::vector<uint8_t>& out, const TransformMessage& m) {
  return writeMessage(out, MessageType::Transform, [&](ByteWriter& w) {
    w.u32(m.objectId);
    w.u16(m.behaviour);
    w.u32(m.tick);
    NetCodec<TransformState>::write(w, m.pose);
  });
}

bool writeSequence(std::vector<uint8_t>& out, const SequenceMessage& m) {
  return writeMessage(out, MessageType::Sequence, [&](ByteWriter& w) {
    w.u16(m.sequence);
    w.u16(m.ack);
  });
}

bool writeState(std::vector<uint8_t>& out, std::span<const uint8_t> body) {
  return writeMessage(out, MessageType::State, [&](ByteWriter& w) { w.bytes(body); });
}

// Must go into an empty buffer: decodePacket() recognises this form only by the packet's first
// byte, and the blocks run to its end, so nothing may follow them.
void writeStatePacket(std::vector<uint8_t>& out, const SequenceMessage& m, std::span<const uint8_t> blocks) {
  ByteWriter w(out);
  w.u8(kStatePacketType);
  w.u16(m.sequence);
  w.u16(m.ack);
  w.bytes(blocks);
}

namespace {

// Each presence byte holds seven slots in its low bits, and the top bit says another byte follows.
constexpr size_t kSlotsPerByte = 7;
constexpr uint8_t kMoreBytes = 0x80;
/// Enough bytes for every 16-bit slot.
constexpr size_t kMaxPresenceBytes = (UINT16_MAX + 1) / kSlotsPerByte + 1;

// The last slot alone sets the length, so the slots must be sorted. Slots 0 and 9 need 9 / 7 + 1 =
// 2 bytes: slot 0 is bit 0 of the first, slot 9 is bit 2 of the second, giving 0x81 0x04. No slots
// at all still give one zero byte, which is why a block has at least two bytes.
void writePresence(ByteWriter& w, const std::vector<uint16_t>& slots) {
  const size_t bytes = slots.empty() ? 1 : slots.back() / kSlotsPerByte + 1;
  std::vector<uint8_t> bits(bytes, 0);
  for (uint16_t slot : slots) bits[slot / kSlotsPerByte] |= uint8_t(1u << (slot % kSlotsPerByte));
  for (size_t i = 0; i + 1 < bytes; ++i) bits[i] |= kMoreBytes;
  w.bytes(bits);
}

}  // namespace

// Slots and values are gathered apart because the block puts all the slots ahead of the values; a
// value carries no slot or length of its own.
void StateBlockWriter::variable(uint16_t slot, std::span<const uint8_t> value) {
  assert((variableSlots_.empty() || slot > variableSlots_.back()) && "variables in increasing slot order");
  variableSlots_.push_back(slot);
  values_.insert(values_.end(), value.begin(), value.end());
}

void StateBlockWriter::pose(uint16_t behaviour, uint16_t tick, const TransformState& pose) {
  assert((poseSlots_.empty() || behaviour > poseSlots_.back()) && "poses in increasing behaviour order");
  poseSlots_.push_back(behaviour);
  ByteWriter w(poses_);
  w.u16(tick);
  quantised_pose::write(w, pose);
}

void StateBlockWriter::appendTo(std::vector<uint8_t>& body, uint32_t objectId) const {
  // Built in a buffer of its own since its length has to be written before it.
  std::vector<uint8_t> block;
  ByteWriter b(block);
  writePresence(b, variableSlots_);
  b.bytes(values_);
  writePresence(b, poseSlots_);
  b.bytes(poses_);
  ByteWriter w(body);
  w.varU32(objectId);
  w.varU32(static_cast<uint32_t>(block.size()));
  w.bytes(block);
}

// Undoes writePresence(): 0x81 0x04 gives slots 0 and 9. A zero first byte means no slots, while a
// later zero byte is refused, so each set has a single encoding. A failed read also returns an
// empty list, so callers must look at the reader to tell the two apart.
std::vector<uint16_t> readPresence(ByteReader& r) {
  std::vector<uint16_t> slots;
  for (size_t i = 0; i < kMaxPresenceBytes; ++i) {
    const uint8_t bits = r.u8();
    if (!r.ok() || (i > 0 && bits == 0)) break;  // cut short, or a needless trailing byte
    for (size_t bit = 0; bit < kSlotsPerByte; ++bit) {
      const size_t slot = i * kSlotsPerByte + bit;
      if (!(bits & (1u << bit))) continue;
      // The last permitted byte covers slots 65534 to 65540, of which only the first two fit in 16
      // bits.
      if (slot > UINT16_MAX) {
        r.fail();
        return {};
      }
      slots.push_back(static_cast<uint16_t>(slot));
    }
    if (!(bits & kMoreBytes)) return slots;
  }
  r.fail();
  return {};
}

void readBlockPose(ByteReader& r, uint16_t& tick, TransformState& pose) {
  tick = r.u16();
  pose = quantised_pose::read(r);
}

void appendStateEntry(std::vector<uint8_t>& state, const StateEntry& e) {
  assert(e.value.size() <= UINT16_MAX && "a single value never exceeds a u16 length");
  ByteWriter w(state);
  w.u16(e.behaviour);
  w.u16(e.variable);
  w.u16(static_cast<uint16_t>(e.value.size()));
  w.bytes(e.value);
}

namespace {

void decodeStatePacket(ByteReader& r, MessageHandler& h) {
  r.u8();
  SequenceMessage m;
  m.sequence = r.u16();
  m.ack = r.u16();
  if (!r.ok()) return h.onDropped(DropReason::TruncatedHeader);
  if (m.sequence == 0) return h.onDropped(DropReason::MalformedBody);
  h.onSequence(m);
  // A packet with no blocks is an ack alone, which decodeState() would report as malformed.
  if (r.remaining() > 0) decodeState(r, h);
}

}  // namespace

void decodePacket(std::span<const uint8_t> packet, MessageHandler& handler) {
  ByteReader r(packet);
  if (!packet.empty() && packet[0] == kStatePacketType) return decodeStatePacket(r, handler);
  while (r.remaining() > 0) {
    if (r.remaining() < wire::kMessageHeaderSize) {
      handler.onDropped(DropReason::TruncatedHeader);
      return;
    }
    const auto type = static_cast<MessageType>(r.u8());
    const uint16_t length = r.u16();
    if (length > r.remaining()) {
      handler.onDropped(DropReason::LengthBeyondPayload);
      return;
    }
    // bytes() moves past the whole body whatever its reader makes of it, so a malformed or unknown
    // message costs only itself.
    decodeMessage(type, r.bytes(length), handler);
  }
}

}  // namespace rl

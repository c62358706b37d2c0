#pragma once
// The messages peers exchange, and how packets of them are written and read.
//
// A packet is a sequence of messages, each a header (type u8, body length u16,
// little-endian) and its body. A packet from an honest peer starts with a
// Sequence message; docs/wire-format.md describes the whole format. Bodies are
// strict: every field must be present and nothing may follow the last one.
// Values inside bodies are in their types' NetCodec form, so their sizes are
// only known to the receiver's own objects; they travel as opaque spans that
// the object decodes.
//
// Decoding never trusts a length: a header that announces more body than the
// packet holds ends the packet, a malformed body skips that message only. The
// decoded messages borrow from the packet's bytes and live as long as they do.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/net/byte_reader.h"
#include "engine/net/drop_reason.h"
#include "engine/net/transform_state.h"

namespace rl {

enum class MessageType : uint8_t {
  Welcome = 1,     // server -> client: the client's id, first on every connection
  Spawn = 2,       // server -> client: an object with its current state
  Despawn = 3,     // server -> client
  Variable = 4,    // owner -> server -> everyone else: one variable's new value
  ServerCall = 5,  // owner -> server
  Transform = 6,   // owner -> server -> everyone else, unreliably: a pose at full precision
  Sequence = 7,    // first in every packet: its number and the newest state packet taken from the other end
  State = 8,       // owner -> server -> everyone else, unreliably: latest poses and values, a block per object
};

/// The first byte of a compact state packet, which has no message headers: its
/// number (u16) and ack (u16) as in a Sequence message, then object blocks (as
/// in a State message's body) to the packet's end. A state packet that carries
/// no full-precision pose takes this form; every other packet is a sequence of
/// messages. No message has this type.
inline constexpr uint8_t kStatePacketType = 9;

/// Numbers count packets of one direction of one connection, from 1, skipping 0 when
/// they wrap; an ack of 0 means no state packet has been taken yet.
struct SequenceMessage {
  uint16_t sequence = 0;
  uint16_t ack = 0;
};

/// One object's part of a State message, its block: the slots of the variables
/// whose values follow (a presence bit string), those values in slot order in
/// NetCodec form, the behaviours whose poses follow (another bit string), and
/// for each the owner's tick (u16) and the quantised pose. A variable's slot is
/// its position among all the object's variables; the values' sizes are known
/// to the object alone, so the block travels as one opaque span.
struct StateMessage {
  uint32_t objectId = 0;
  std::span<const uint8_t> block;
};

/// Builds one object's block: variables in increasing slot order, then poses in
/// increasing behaviour order.
class StateBlockWriter {
 public:
  void variable(uint16_t slot, std::span<const uint8_t> value);
  void pose(uint16_t behaviour, uint16_t tick, const TransformState& pose);
  bool empty() const { return variableSlots_.empty() && poseSlots_.empty(); }
  size_t valueBytes() const { return values_.size(); }
  size_t poseBytes() const { return poses_.size(); }
  /// Appends the object's id, the block's length and the block to a State message's body.
  void appendTo(std::vector<uint8_t>& body, uint32_t objectId) const;

 private:
  std::vector<uint16_t> variableSlots_, poseSlots_;
  std::vector<uint8_t> values_, poses_;
};

struct WelcomeMessage {
  uint16_t protocolVersion = 0;
  uint64_t clientId = 0;
  uint16_t tickRate = 0;
};

/// One variable's value inside a spawn's state.
struct StateEntry {
  uint16_t behaviour = 0;
  uint16_t variable = 0;
  std::span<const uint8_t> value;
};

struct SpawnMessage {
  uint32_t objectId = 0;
  uint64_t ownerClientId = 0;
  bool playerObject = false;
  bool destroyWithScene = true;
  std::string_view templateId;
  TransformState pose;
  /// StateEntry records back to back: behaviour u16, variable u16, length u16, value.
  /// The decoder has checked their framing.
  std::span<const uint8_t> state;
};

struct DespawnMessage {
  uint32_t objectId = 0;
};

struct VariableMessage {
  uint32_t objectId = 0;
  uint16_t behaviour = 0;
  uint16_t variable = 0;
  std::span<const uint8_t> value;
};

struct ServerCallMessage {
  uint32_t objectId = 0;
  uint16_t behaviour = 0;
  uint16_t call = 0;
  std::span<const uint8_t> arguments;
};

struct TransformMessage {
  uint32_t objectId = 0;
  uint16_t behaviour = 0;
  uint32_t tick = 0;  // the owner's network tick; later ticks replace earlier ones
  TransformState pose;
};

// ---- writing: each appends one whole message to out, or nothing when its body
// would exceed the largest body a header can announce (then it returns false).
bool writeWelcome(std::vector<uint8_t>& out, const WelcomeMessage& m);
bool writeSpawn(std::vector<uint8_t>& out, const SpawnMessage& m);
bool writeDespawn(std::vector<uint8_t>& out, const DespawnMessage& m);
bool writeVariable(std::vector<uint8_t>& out, const VariableMessage& m);
bool writeServerCall(std::vector<uint8_t>& out, const ServerCallMessage& m);
bool writeTransform(std::vector<uint8_t>& out, const TransformMessage& m);
bool writeSequence(std::vector<uint8_t>& out, const SequenceMessage& m);
/// A State message of object blocks (StateBlockWriter::appendTo) back to back.
bool writeState(std::vector<uint8_t>& out, std::span<const uint8_t> body);
/// A whole compact state packet: number, ack and object blocks (none for an ack alone).
void writeStatePacket(std::vector<uint8_t>& out, const SequenceMessage& m, std::span<const uint8_t> blocks);
/// Appends one entry to a spawn's state buffer.
void appendStateEntry(std::vector<uint8_t>& state, const StateEntry& e);

// ---- reading -----------------------------------------------------------------
class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  virtual void onWelcome(const WelcomeMessage&) {}
  virtual void onSpawn(const SpawnMessage&) {}
  virtual void onDespawn(const DespawnMessage&) {}
  virtual void onVariable(const VariableMessage&) {}
  virtual void onServerCall(const ServerCallMessage&) {}
  virtual void onTransform(const TransformMessage&) {}
  virtual void onSequence(const SequenceMessage&) {}
  /// Once for each object of a State message.
  virtual void onState(const StateMessage&) {}
  virtual void onDropped(DropReason) {}
};

/// Hands every well-formed message of the packet to the handler, in order, and
/// reports each dropped one. A compact state packet comes as its Sequence and
/// its State blocks.
void decodePacket(std::span<const uint8_t> packet, MessageHandler& handler);

/// Calls fn(const StateEntry&) for each entry of a state buffer; false when the
/// framing is broken (then fn has seen the entries before the break).
template <class F>
bool forEachStateEntry(std::span<const uint8_t> state, F&& fn) {
  ByteReader r(state);
  while (r.remaining() > 0) {
    StateEntry e;
    e.behaviour = r.u16();
    e.variable = r.u16();
    e.value = r.bytes(r.u16());
    if (!r.ok()) return false;
    fn(e);
  }
  return true;
}

// ---- reading a State block ------------------------------------------------------
/// Reads a presence bit string into the slots it names, in increasing order;
/// marks the reader failed on a form no writer makes (a needless zero byte, slots past 16 bits).
std::vector<uint16_t> readPresence(ByteReader& r);
/// Reads one pose of a block.
void readBlockPose(ByteReader& r, uint16_t& tick, TransformState& pose);

}  // namespace rl

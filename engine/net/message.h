#pragma once
// The messages peers exchange, and how packets of them are written and read.
//
// A packet is a sequence of messages, each a header (type u8, body length u16,
// little-endian) and its body. Bodies are strict: every field must be present and
// nothing may follow the last one. Values inside bodies are in their types'
// NetCodec form, so their sizes are only known to the receiver's own objects;
// they travel as opaque spans that the object decodes.
//
// Decoding never trusts a length: a header that announces more body than the
// packet holds ends the packet, a malformed body skips that message only. The
// decoded messages borrow from the packet's bytes and live as long as they do.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/net/drop_reason.h"
#include "engine/net/transform_state.h"

namespace rl {

enum class MessageType : uint8_t {
  Welcome = 1,     // server -> client: the client's id, first on every connection
  Spawn = 2,       // server -> client: an object with its current state
  Despawn = 3,     // server -> client
  Variable = 4,    // owner -> server -> everyone else: one variable's new value
  ServerCall = 5,  // owner -> server
  Transform = 6,   // owner -> server -> everyone else, unreliably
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
  virtual void onDropped(DropReason) {}
};

/// Hands every well-formed message of the packet to the handler, in order, and
/// reports each dropped one.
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

}  // namespace rl

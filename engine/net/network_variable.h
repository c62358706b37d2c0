#pragma once
// A replicated variable: a member of a NetworkBehaviour whose value the owner
// writes and every peer reads.
//
//   class MotoController : public NetworkBehaviour {
//     NetworkVariable<float> customLeanAxis{this, 0.f};
//   };
//
// Variables register with their behaviour as they are constructed, so their
// declaration order is their index on the wire and must be the same on every peer.
// A write by a peer that does not own the object is refused with an error line.
// onValueChanged(old, new) is raised on every peer where the value changes: at
// once on the writer, when the change arrives everywhere else; an unchanged write
// (by the type's NetCodec equality) sends nothing and raises nothing. Changes go
// out at the next network tick; several writes within one tick send the last one.
//
// A change travels reliably, unless the variable changed within the last few
// ticks and its type is a plain number or vector (kStreamsAsLatestState): then it
// travels as latest state, carried in every state packet until the peer has it.
// Every change a peer takes is stamped with the number of the packet that
// carried it, and a value from an older packet than the one already taken is
// never applied, so values never go back whichever way they came.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/net/drop_reason.h"
#include "engine/net/net_codec.h"
#include "engine/net/plausible_value.h"
#include "engine/net/signal.h"

namespace rl {

class NetworkBehaviour;

/// Types whose changes may travel as latest state: a later value replaces a lost
/// earlier one. Texts and the game's own records always travel reliably.
template <class T>
inline constexpr bool kStreamsAsLatestState = false;
template <> inline constexpr bool kStreamsAsLatestState<bool> = true;
template <> inline constexpr bool kStreamsAsLatestState<uint8_t> = true;
template <> inline constexpr bool kStreamsAsLatestState<int32_t> = true;
template <> inline constexpr bool kStreamsAsLatestState<uint32_t> = true;
template <> inline constexpr bool kStreamsAsLatestState<float> = true;
template <> inline constexpr bool kStreamsAsLatestState<Vec2> = true;
template <> inline constexpr bool kStreamsAsLatestState<Vec3> = true;
template <> inline constexpr bool kStreamsAsLatestState<Quat> = true;
template <> inline constexpr bool kStreamsAsLatestState<Color> = true;

/// Packet stamp of a value that no packet has brought yet.
inline constexpr int64_t kNoStamp = INT64_MIN;

/// What the replication layer needs of a variable, whatever its type.
class NetworkVariableBase {
 public:
  NetworkVariableBase(const NetworkVariableBase&) = delete;
  NetworkVariableBase& operator=(const NetworkVariableBase&) = delete;
  virtual ~NetworkVariableBase() = default;

  /// Written since this peer last sent it.
  bool dirty() const { return dirty_; }
  void clearDirty() { dirty_ = false; }
  void markDirty() { dirty_ = true; }
  uint16_t index() const { return index_; }

  /// Whether a change made now travels as latest state: the type allows it and
  /// the variable was last sent within `streamTicks` of `tick`. Records `tick` as
  /// the one it is sent in.
  bool sendsAsLatestState(uint32_t tick, uint32_t streamTicks) {
    const bool streaming = streams() && sentOnce_ && tick - lastSentTick_ <= streamTicks;
    lastSentTick_ = tick;
    sentOnce_ = true;
    return streaming;
  }
  /// Whether a value stamped `stamp` (the running number of the packet that
  /// brought it) is at least as new as the value this variable holds.
  bool isFresh(int64_t stamp) const { return stamp >= stamp_; }
  void setStamp(int64_t stamp) { stamp_ = stamp; }

  /// Appends the current value in its wire form.
  virtual void writeValue(std::vector<uint8_t>& out) const = 0;
  /// Takes a value that came from the wire; returns why it was refused (value
  /// untouched), or nothing when it was taken: MalformedValue when the bytes are
  /// not exactly one value of this type, ImplausibleValue when a float in it is
  /// not finite or out of range. A changed value raises the notification when `notify`.
  virtual std::optional<DropReason> applyValue(std::span<const uint8_t> bytes, bool notify) = 0;
  /// Reads one value from `r` (marking it failed when the bytes are not one value)
  /// and, when `take`, applies it like applyValue with notifications.
  virtual std::optional<DropReason> readValue(ByteReader& r, bool take) = 0;

 protected:
  explicit NetworkVariableBase(NetworkBehaviour* owner);
  /// Whether this peer may write; logs the refusal otherwise.
  bool permitWrite() const;

  NetworkBehaviour& owner_;

 private:
  virtual bool streams() const = 0;

  uint16_t index_;
  bool dirty_ = false;
  bool sentOnce_ = false;
  uint32_t lastSentTick_ = 0;
  int64_t stamp_ = kNoStamp;
};

template <NetSerializable T>
class NetworkVariable : public NetworkVariableBase {
 public:
  NetworkVariable(NetworkBehaviour* owner, T initial) : NetworkVariableBase(owner), value_(std::move(initial)) {}

  const T& value() const { return value_; }

  /// Owner only. Raises onValueChanged here and sends the value at the next tick,
  /// unless it equals the current one.
  void setValue(const T& v) {
    if (!permitWrite() || NetCodec<T>::equal(value_, v)) return;
    markDirty();
    change(v, true);
  }

  /// (old value, new value)
  Signal<const T&, const T&> onValueChanged;

  void writeValue(std::vector<uint8_t>& out) const override {
    ByteWriter w(out);
    NetCodec<T>::write(w, value_);
  }

  std::optional<DropReason> applyValue(std::span<const uint8_t> bytes, bool notify) override {
    ByteReader r(bytes);
    T incoming = value_;
    if (auto refused = decode(r, incoming)) return refused;
    if (!r.finished()) return DropReason::MalformedValue;
    take(incoming, notify);
    return std::nullopt;
  }

  std::optional<DropReason> readValue(ByteReader& r, bool apply) override {
    T incoming = value_;
    if (auto refused = decode(r, incoming)) return refused;
    if (apply) take(incoming, true);
    return std::nullopt;
  }

 private:
  bool streams() const override { return kStreamsAsLatestState<T>; }

  /// Reads into `incoming`, a copy of the current value, so fields that do not travel stay as they are.
  static std::optional<DropReason> decode(ByteReader& r, T& incoming) {
    NetCodec<T>::read(r, incoming);
    if (!r.ok()) return DropReason::MalformedValue;
    if (!isPlausible(incoming)) return DropReason::ImplausibleValue;
    return std::nullopt;
  }
  void take(const T& incoming, bool notify) {
    if (!NetCodec<T>::equal(value_, incoming)) change(incoming, notify);
  }
  void change(const T& v, bool notify) {
    T old = std::move(value_);
    value_ = v;
    if (notify) onValueChanged(old, value_);
  }

  T value_;
};

}  // namespace rl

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
//
// A float may declare the precision its readers need (FixedPoint: a range and
// a step). It then holds only values of that precision: a write is rounded to
// the nearest step (clamped into the range) before it is compared and kept, so
// a write within half a step of the value held is unchanged, sends nothing and
// raises nothing, and every peer holds the very value the owner holds. It
// travels as a fixed-point code of 1 to 3 bytes, and every change streams as
// latest state. A value that code reads back and eases from its own last value
// (a lag towards a target) would stall half a step short of its target: such
// values keep full precision.
//
// A write that leaves the wire form as it was last sent (the value went and
// came back within one tick) sends nothing.
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/net/drop_reason.h"
#include "engine/net/fixed_point.h"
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
  /// Both keep the count of written variables of the owning behaviour.
  void clearDirty();
  void markDirty();
  uint16_t index() const { return index_; }

  /// Whether a change made now travels as latest state: the type allows it and
  /// the variable was last sent within `streamTicks` of `tick`. Records `tick` as
  /// the one it is sent in.
  bool sendsAsLatestState(uint32_t tick, uint32_t streamTicks) {
    const bool streaming = streams() && (alwaysStreams() || (sentOnce_ && tick - lastSentTick_ <= streamTicks));
    lastSentTick_ = tick;
    sentOnce_ = true;
    return streaming;
  }
  /// Whether a value stamped `stamp` (the running number of the packet that
  /// brought it) is at least as new as the value this variable holds.
  bool isFresh(int64_t stamp) const { return stamp >= stamp_; }
  void setStamp(int64_t stamp) { stamp_ = stamp; }
  /// Whether the value's wire form differs from the one it was last sent in;
  /// when it does, the form now is recorded as the one sent.
  bool takeNewWireForm() {
    // Written into a buffer kept for the purpose: a tick compares every written variable.
    thread_local std::vector<uint8_t> form;
    form.clear();
    writeValue(form);
    if (sentFormKnown_ && form == sentForm_) return false;
    sentForm_.assign(form.begin(), form.end());
    sentFormKnown_ = true;
    return true;
  }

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
  /// Every change streams, not only those following a recent one.
  virtual bool alwaysStreams() const { return false; }

  uint16_t index_;
  bool dirty_ = false;
  bool sentFormKnown_ = false;
  std::vector<uint8_t> sentForm_;
  bool sentOnce_ = false;
  uint32_t lastSentTick_ = 0;
  int64_t stamp_ = kNoStamp;
};

template <NetSerializable T>
class NetworkVariable : public NetworkVariableBase {
 public:
  NetworkVariable(NetworkBehaviour* owner, T initial) : NetworkVariableBase(owner), value_(std::move(initial)) {}
  /// A float whose readers need only `precision` (see the top of this file).
  NetworkVariable(NetworkBehaviour* owner, T initial, FixedPoint precision)
    requires std::same_as<T, float>
      : NetworkVariableBase(owner), value_(precision.quantise(initial)), precision_(precision) {}

  const T& value() const { return value_; }

  /// Owner only. Raises onValueChanged here and sends the value at the next tick,
  /// unless it equals the current one (after rounding to the declared precision).
  void setValue(const T& v) {
    if (!permitWrite()) return;
    const T held = heldForm(v);
    if (NetCodec<T>::equal(value_, held)) return;
    markDirty();
    change(held, true);
  }

  /// (old value, new value)
  Signal<const T&, const T&> onValueChanged;

  void writeValue(std::vector<uint8_t>& out) const override {
    ByteWriter w(out);
    if constexpr (std::same_as<T, float>)
      if (precision_) return precision_->write(w, value_);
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
  bool alwaysStreams() const override { return precision_.has_value(); }

  /// What this variable holds of a value written to it.
  T heldForm(const T& v) const {
    if constexpr (std::same_as<T, float>)
      if (precision_) return precision_->quantise(v);
    return v;
  }
  /// Reads into `incoming`, a copy of the current value, so fields that do not travel stay as they are.
  std::optional<DropReason> decode(ByteReader& r, T& incoming) const {
    if constexpr (std::same_as<T, float>)
      if (precision_) return precision_->read(r, incoming);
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
  std::optional<FixedPoint> precision_;
};

}  // namespace rl

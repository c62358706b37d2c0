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

  /// Appends the current value in its wire form.
  virtual void writeValue(std::vector<uint8_t>& out) const = 0;
  /// Takes a value that came from the wire; returns why it was refused (value
  /// untouched), or nothing when it was taken: MalformedValue when the bytes are
  /// not exactly one value of this type, ImplausibleValue when a float in it is
  /// not finite or out of range. A changed value raises the notification when `notify`.
  virtual std::optional<DropReason> applyValue(std::span<const uint8_t> bytes, bool notify) = 0;

 protected:
  explicit NetworkVariableBase(NetworkBehaviour* owner);
  /// Whether this peer may write; logs the refusal otherwise.
  bool permitWrite() const;

  NetworkBehaviour& owner_;

 private:
  uint16_t index_;
  bool dirty_ = false;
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
    // Read into a copy of the current value: fields that do not travel stay as they are.
    T incoming = value_;
    ByteReader r(bytes);
    NetCodec<T>::read(r, incoming);
    if (!r.finished()) return DropReason::MalformedValue;
    if (!isPlausible(incoming)) return DropReason::ImplausibleValue;
    if (!NetCodec<T>::equal(value_, incoming)) change(incoming, notify);
    return std::nullopt;
  }

 private:
  void change(const T& v, bool notify) {
    T old = std::move(value_);
    value_ = v;
    if (notify) onValueChanged(old, value_);
  }

  T value_;
};

}  // namespace rl

#pragma once
// Class-wide state of one game instance.
//
// What would be a static of a game class (the local player's bike, a scene's
// single Instance, shared lists) is a value of a type T kept here instead,
// so several games (peers) in one process never share it:
//   struct MotoOwner { Ref<MotoController> owner; };
//   game.context().get<MotoOwner>().owner = this;
// Values are destroyed with the game, newest first, after all its objects.
//
// A lookup is an index into a vector: every type used as a value gets a small
// process-wide number on first use (the same in every game), so find<T>() costs
// a bounds check and a load, cheap enough for lookups every step of every bike.
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace rl {

class Context {
 public:
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context() {
    while (!owned_.empty()) owned_.pop_back();
  }

  /// The one T of this game, default-constructed on first use.
  template <class T>
  T& get() {
    if (T* existing = find<T>()) return *existing;
    auto slot = std::make_unique<Holder<T>>();
    T& value = slot->value;
    const size_t number = typeNumber<T>();
    if (bySlot_.size() <= number) bySlot_.resize(number + 1, nullptr);
    bySlot_[number] = slot.get();
    owned_.push_back(std::move(slot));
    return value;
  }
  /// The T of this game if one was made, else nullptr.
  template <class T>
  T* find() {
    const size_t number = typeNumber<T>();
    Slot* slot = number < bySlot_.size() ? bySlot_[number] : nullptr;
    return slot ? &static_cast<Holder<T>*>(slot)->value : nullptr;
  }

 private:
  struct Slot {
    virtual ~Slot() = default;
  };
  template <class T>
  struct Holder : Slot {
    T value{};
  };

  static size_t nextTypeNumber() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  /// T's number, taken the first time any game asks for T.
  template <class T>
  static size_t typeNumber() {
    static const size_t number = nextTypeNumber();
    return number;
  }

  std::vector<std::unique_ptr<Slot>> owned_;
  std::vector<Slot*> bySlot_;  // by type number; null where this game has no value of that type
};

}  // namespace rl

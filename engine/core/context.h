#pragma once
// Class-wide state of one game instance.
//
// What would be a static of a game class (the local player's bike, a scene's
// single Instance, shared lists) is a value of a type T kept here instead,
// so several games (peers) in one process never share it:
//   struct MotoOwner { Ref<MotoController> owner; };
//   game.context().get<MotoOwner>().owner = this;
// Values are destroyed with the game, newest first, after all its objects.
#include <memory>
#include <typeindex>
#include <unordered_map>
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
    index_.emplace(std::type_index(typeid(T)), slot.get());
    owned_.push_back(std::move(slot));
    return value;
  }
  /// The T of this game if one was made, else nullptr.
  template <class T>
  T* find() {
    auto it = index_.find(std::type_index(typeid(T)));
    return it == index_.end() ? nullptr : &static_cast<Holder<T>*>(it->second)->value;
  }

 private:
  struct Slot {
    virtual ~Slot() = default;
  };
  template <class T>
  struct Holder : Slot {
    T value{};
  };
  std::vector<std::unique_ptr<Slot>> owned_;
  std::unordered_map<std::type_index, Slot*> index_;
};

}  // namespace rl

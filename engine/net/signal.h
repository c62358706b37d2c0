#pragma once
// A list of handlers raised together: the networking layer's notifications.
// Raising is safe against handlers that connect or disconnect handlers (their
// own included): a handler disconnected during a raise is not called afterwards,
// one connected during a raise is first called by the next raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rl {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  /// Names one connection; 0 is never handed out.
  using Id = uint64_t;

  Id connect(Handler handler) {
    slots_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  void disconnect(Id id) {
    for (auto& slot : slots_)
      if (slot.id == id) slot.handler = nullptr;
    compactIfIdle();
  }
  void clear() {
    for (auto& slot : slots_) slot.handler = nullptr;
    compactIfIdle();
  }
  size_t size() const {
    size_t n = 0;
    for (const auto& slot : slots_) n += slot.handler != nullptr;
    return n;
  }

  void operator()(Args... args) {
    ++raising_;
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
      // Copied so that a handler may disconnect itself while it runs.
      if (Handler handler = slots_[i].handler) handler(args...);
    }
    --raising_;
    compactIfIdle();
  }

 private:
  struct Slot {
    Id id;
    Handler handler;
  };
  void compactIfIdle() {
    if (raising_ > 0) return;
    std::erase_if(slots_, [](const Slot& s) { return s.handler == nullptr; });
  }

  std::vector<Slot> slots_;
  Id lastId_ = 0;
  int raising_ = 0;
};

}  // namespace rl

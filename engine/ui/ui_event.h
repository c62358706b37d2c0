#pragma once
// A list of listeners a widget notifies (a click, a new value). Listeners run
// in the order they were added. A listener added or removed while the event is
// being raised takes effect from the next raise, so a handler may safely
// unsubscribe itself or destroy the widget's object.
#include <functional>
#include <utility>
#include <vector>

namespace rl {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Returns an id for removeListener().
  int addListener(Listener listener) {
    listeners_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  void removeListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void removeAllListeners() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void invoke(Args... args) const {
    std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) e.listener(args...);
  }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

}  // namespace rl

#pragma once
// Work handed to the main thread.
//
// Any thread may post; the game drains the queue once per frame on the main
// thread, after the update() calls and before routines resume. Tasks posted
// while the queue is being drained run at the next drain, so a task that posts
// itself cannot stall a frame.
#include <functional>
#include <mutex>
#include <vector>

namespace rl {

class TaskQueue {
 public:
  /// Thread-safe.
  void post(std::function<void()> task);
  /// Runs every task posted before this call, in posting order. Main thread only.
  void drain();
  /// Thread-safe; a snapshot.
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace rl

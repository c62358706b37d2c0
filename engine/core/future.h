#pragma once
// Results of asynchronous work, completed on the main thread.
//
// A Promise<T> is the producing end, a Future<T> the reading end; both share
// one state. Complete a promise only on the main thread: work running on
// another thread hands its result over with completeOn(game.tasks(), value),
// which posts the completion to the main-thread task queue. A routine awaits a
// future with `T v = co_await future;`; a failed future rethrows its error there.
#include <cassert>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/task_queue.h"

namespace rl {

/// What a routine polls while it awaits a future.
class FutureStateBase {
 public:
  bool ready() const { return ready_; }
  bool failed() const { return error_ != nullptr; }
  std::exception_ptr error() const { return error_; }

 protected:
  bool ready_ = false;
  std::exception_ptr error_;
};

template <class T>
class FutureState : public FutureStateBase {
 public:
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  void complete(Stored value) {
    assert(!ready_ && "a promise completes once");
    value_.emplace(std::move(value));
    finish();
  }
  void fail(std::exception_ptr error) {
    assert(!ready_ && "a promise completes once");
    error_ = std::move(error);
    finish();
  }
  void then(std::function<void()> callback) {
    if (ready_) callback();
    else callbacks_.push_back(std::move(callback));
  }
  Stored& value() { return *value_; }

 private:
  void finish() {
    ready_ = true;
    auto callbacks = std::move(callbacks_);
    for (auto& callback : callbacks) callback();
  }
  std::optional<Stored> value_;
  std::vector<std::function<void()>> callbacks_;
};

template <class T>
class Future {
 public:
  Future() = default;
  explicit Future(std::shared_ptr<FutureState<T>> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  bool ready() const { return state_ && state_->ready(); }
  bool failed() const { return state_ && state_->failed(); }
  std::exception_ptr error() const { return state_ ? state_->error() : nullptr; }
  /// The result; rethrows the error of a failed future. Only once ready().
  decltype(auto) get() const {
    assert(ready() && "reading a future before it completed");
    if (state_->failed()) std::rethrow_exception(state_->error());
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(state_->value());
  }
  /// Calls `callback` on completion (at once if already complete), on the thread that completes it.
  void then(std::function<void(const Future&)> callback) const {
    assert(valid());
    state_->then([self = *this, callback = std::move(callback)] { callback(self); });
  }
  const std::shared_ptr<FutureState<T>>& state() const { return state_; }

 private:
  std::shared_ptr<FutureState<T>> state_;
};

template <class T>
class Promise {
 public:
  using Stored = typename FutureState<T>::Stored;

  Future<T> future() const { return Future<T>(state_); }
  bool completed() const { return state_->ready(); }

  /// Main thread only.
  void complete(Stored value) requires(!std::is_void_v<T>) { state_->complete(std::move(value)); }
  void complete() requires std::is_void_v<T> { state_->complete({}); }
  void fail(std::exception_ptr error) { state_->fail(std::move(error)); }

  /// Any thread: the completion runs on the main thread when `tasks` is drained.
  void completeOn(TaskQueue& tasks, Stored value) const requires(!std::is_void_v<T>) {
    tasks.post([state = state_, value = std::move(value)]() mutable { state->complete(std::move(value)); });
  }
  void completeOn(TaskQueue& tasks) const requires std::is_void_v<T> {
    tasks.post([state = state_] { state->complete({}); });
  }
  void failOn(TaskQueue& tasks, std::exception_ptr error) const {
    tasks.post([state = state_, error = std::move(error)] { state->fail(error); });
  }

 private:
  std::shared_ptr<FutureState<T>> state_ = std::make_shared<FutureState<T>>();
};

/// A future that is complete from the start (synchronous answers, tests).
template <class T>
Future<T> readyFuture(T value) {
  Promise<T> promise;
  promise.complete(std::move(value));
  return promise.future();
}
inline Future<void> readyFuture() {
  Promise<void> promise;
  promise.complete();
  return promise.future();
}

}  // namespace rl

#pragma once
// Timed routines: C++20 coroutines resumed by the game on the main thread.
//
//   Routine GearChange() {
//     shifting = true;
//     co_await WaitSeconds{0.15f};   // game time: stretched by the time scale
//     shifting = false;
//   }
//   ... startRoutine(GearChange());
//
// A routine runs at once up to its first co_await. Every wait ends, at the
// earliest, in the next frame's routine pass (frame step 5), so a routine that
// loops on a wait cannot stall a frame; only awaiting a future that is already
// complete, or a nested routine that finishes without waiting, continues at
// once. The routines a behaviour starts end when its object is deactivated or
// destroyed: the coroutine frame is destroyed at its current wait (or, if it
// is running, at the next one), so code after that wait never runs.
//
// Hazard: a coroutine keeps references, not copies. Pass arguments by value,
// and do not start a routine from a lambda that dies before the routine ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/future.h"

namespace rl {

class Time;

struct WaitSeconds { float seconds; };      ///< game time (scaled); never ends while the time scale is 0
struct WaitRealSeconds { float seconds; };  ///< real time, unaffected by the time scale
struct NextFrame {};                        ///< the next frame's routine pass
struct WaitUntil { std::function<bool()> condition; };  ///< checked once per routine pass

/// Names one started routine, to stop it. RoutineHandle() names none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine;

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, GameTime, RealTime, Frame, Condition, Future, Child };
  Kind kind = Kind::None;
  double until = 0;                              // GameTime, RealTime: clock value to reach
  int afterFrame = 0;                            // all but Future, Child: frame it was set in
  std::function<bool()> condition;               // Condition
  std::shared_ptr<const FutureStateBase> future; // Future
  std::unique_ptr<Routine> child;                // Child: the nested routine being awaited
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  /// True once the body has returned (or thrown).
  bool done() const;
  /// The exception that ended the body, if any.
  std::exception_ptr error() const;

  // Driven by the scheduler (and by a routine that awaits this one):
  /// Runs the body up to its first wait, reading time from `clock`.
  void begin(const Time& clock);
  /// Resumes the body if what it waits for has happened; returns done().
  bool step();

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

struct Routine::promise_type {
  const Time* clock = nullptr;
  RoutineWait wait;
  std::exception_ptr error;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  std::suspend_always await_transform(WaitSeconds w);
  std::suspend_always await_transform(WaitRealSeconds w);
  std::suspend_always await_transform(NextFrame);
  std::suspend_always await_transform(WaitUntil w);

  /// co_await on a nested routine: runs it now, then waits until it finishes;
  /// its error, if any, is rethrown in the awaiting routine.
  struct ChildAwaiter {
    promise_type* parent;
    Routine child;
    bool await_ready();
    void await_suspend(std::coroutine_handle<>);
    void await_resume();
  };
  ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter{this, std::move(child)}; }

  template <class T>
  struct FutureAwaiter {
    promise_type* parent;
    Future<T> future;
    bool await_ready() const { return future.ready(); }
    void await_suspend(std::coroutine_handle<>) {
      parent->wait = {};
      parent->wait.kind = RoutineWait::Kind::Future;
      parent->wait.future = future.state();
    }
    decltype(auto) await_resume() {
      parent->wait = {};
      if constexpr (std::is_void_v<T>) future.get();
      else return T(future.get());
    }
  };
  template <class T>
  FutureAwaiter<T> await_transform(Future<T> future) {
    assert(future.valid() && "awaiting a future with no promise");
    return FutureAwaiter<T>{this, std::move(future)};
  }
};

}  // namespace rl

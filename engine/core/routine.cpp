/*
 * Suspends a coroutine by recording in its promise what it waits for, and resumes it once that
 * wait is over. The await_transform overloads and the awaiter for nested routines fill in the
 * wait; step() tests it against the clock that begin() stored, so begin() must come first. A
 * nested routine is owned by its parent's wait and advances only through the parent's step().
 */
#include "engine/core/routine.h"

#include "engine/core/time.h"

namespace rl {

namespace {
// Clock values are sums of float frame durations; a wait ends when the clock is
// within this margin of its target so that 0.1 + 0.1 + 0.1 reaches 0.3.
constexpr double kClockEpsilon = 1e-5;

bool waitOver(const RoutineWait& wait, const Time& clock) {
  const bool laterFrame = clock.frameCount() > wait.afterFrame;
  switch (wait.kind) {
    case RoutineWait::Kind::None: return true;
    case RoutineWait::Kind::GameTime: return laterFrame && clock.time() + kClockEpsilon >= wait.until;
    case RoutineWait::Kind::RealTime:
      return laterFrame && clock.realTime() + kClockEpsilon >= wait.until;
    case RoutineWait::Kind::Frame: return laterFrame;
    // The frame test comes first, so the condition is not called in the frame that set the wait.
    // If it throws, the exception leaves through step().
    case RoutineWait::Kind::Condition: return laterFrame && wait.condition();
    case RoutineWait::Kind::Future: return wait.future->ready();
    case RoutineWait::Kind::Child: return false;  // stepped by Routine::step
  }
  return false;
}

RoutineWait timedWait(RoutineWait::Kind kind, double until, const Time& clock) {
  RoutineWait wait;
  wait.kind = kind;
  wait.until = until;
  // WaitSeconds{0.5f} set at time 2.0 in frame 10 gives until 2.5 and afterFrame 10; even a wait
  // of 0 seconds lasts until frame 11.
  wait.afterFrame = clock.frameCount();
  return wait;
}
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::done() const { return !handle_ || handle_.done(); }

std::exception_ptr Routine::error() const { return handle_ ? handle_.promise().error : nullptr; }

void Routine::begin(const Time& clock) {
  assert(handle_ && !handle_.done());
  handle_.promise().clock = &clock;
  handle_.resume();
}

bool Routine::step() {
  promise_type& p = handle_.promise();
  if (p.wait.kind == RoutineWait::Kind::Child) {
    // Steps the innermost routine first; when the child finishes, the parent resumes in this same
    // call.
    if (!p.wait.child->step()) return false;
  } else if (!waitOver(p.wait, *p.clock)) {
    return false;
  }
  handle_.resume();
  return handle_.done();
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = timedWait(RoutineWait::Kind::GameTime, clock->time() + w.seconds, *clock);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
  wait = timedWait(RoutineWait::Kind::RealTime, clock->realTime() + w.seconds, *clock);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = timedWait(RoutineWait::Kind::Frame, 0, *clock);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = timedWait(RoutineWait::Kind::Condition, 0, *clock);
  wait.condition = std::move(w.condition);
  return {};
}

bool Routine::promise_type::ChildAwaiter::await_ready() {
  if (!child.valid()) return true;
  child.begin(*parent->clock);
  return child.done();
}

void Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
  parent->wait = {};
  parent->wait.kind = RoutineWait::Kind::Child;
  parent->wait.child = std::make_unique<Routine>(std::move(child));
}

void Routine::promise_type::ChildAwaiter::await_resume() {
  std::exception_ptr error;
  // The kind is Child only if await_suspend() ran; a child that was empty or finished at once is
  // still held by the awaiter.
  if (parent->wait.kind == RoutineWait::Kind::Child) {
    // Taken before the wait is cleared, because clearing it destroys the child and the promise
    // holding the error.
    error = parent->wait.child->error();
    parent->wait = {};
  } else {
    error = child.error();
    child = Routine();
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace rl

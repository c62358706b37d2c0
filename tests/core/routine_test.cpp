// Timed routines: when each kind of wait ends, and when a routine ends early.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

/// Starts routines on demand and notes the clocks at each step.
struct Runner : Behaviour {
  std::vector<double> realTimes;  // real time at each resume after a wait
  std::vector<int> frames;        // frame count at each resume
  // Raised together with the two lists, so it equals their sizes and stays 0 until a first wait
  // has ended.
  int steps = 0;

  void note() {
    realTimes.push_back(game().time().realTime());
    frames.push_back(game().time().frameCount());
    ++steps;
  }
  // The wait is taken by value, so it lives in the coroutine's frame and outlasts the caller's
  // temporary. Notes the clocks exactly once, after the wait ends.
  template <class W>
  Routine waitOnce(W wait) {
    co_await std::move(wait);
    note();
  }
  // Never ends by itself, so steps counts the frames in which it was resumed and stops growing
  // once something else ends the routine.
  Routine everyFrame() {
    for (;;) {
      co_await NextFrame{};
      note();
    }
  }
};

struct RoutineScene : Scene {
  Runner& runner = object("R").addComponent<Runner>();
  /// Frames of `dt` real seconds until `seconds` have passed.
  void run(float seconds, float dt = 0.1f) { game.runFor(seconds, dt); }
};

// expectedRealSeconds is measured from the start of the run, which is also when the routine
// starts.
struct TimingCase {
  const char* what;
  float timeScale;
  std::function<Routine(Runner&)> routine;
  double expectedRealSeconds;  // < 0: never resumes within the run
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.what; }

// Frames last 0.1 real seconds, so a wait can only end on a multiple of that. At scale 0.5 a frame
// adds 0.05 game seconds, so one game second takes 20 frames, or 2.0 real seconds.
const TimingCase kTimingCases[] = {
    {"game seconds at scale 1", 1.f, [](Runner& r) { return r.waitOnce(WaitSeconds{1.f}); }, 1.0},
    {"game seconds at scale 0.5 take twice as long", 0.5f,
     [](Runner& r) { return r.waitOnce(WaitSeconds{1.f}); }, 2.0},
    {"game seconds at scale 0 never end", 0.f, [](Runner& r) { return r.waitOnce(WaitSeconds{0.1f}); },
     -1},
    {"real seconds at scale 0.5 are unaffected", 0.5f,
     [](Runner& r) { return r.waitOnce(WaitRealSeconds{1.f}); }, 1.0},
    {"real seconds at scale 0 still end", 0.f, [](Runner& r) { return r.waitOnce(WaitRealSeconds{0.5f}); },
     0.5},
    {"a zero wait ends in the next frame", 1.f, [](Runner& r) { return r.waitOnce(WaitSeconds{0.f}); },
     0.1},
    {"a condition already true still waits for the next frame", 1.f,
     [](Runner& r) { return r.waitOnce(WaitUntil{[] { return true; }}); }, 0.1},
    {"a condition is checked each frame", 1.f,
     [](Runner& r) {
       // The clock reads 0.6 and then 0.7 at successive frames, so the condition first holds at
       // 0.7.
       return r.waitOnce(WaitUntil{[&r] { return r.game().time().realTime() > 0.65; }});
     },
     0.7},
};

class RoutineTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(RoutineTiming, ResumesWhenItsClockReachesTheWait) {
  RoutineScene s;
  s.game.time().setTimeScale(GetParam().timeScale);
  s.runner.startRoutine(GetParam().routine(s.runner));
  // Longer than the longest expected wait of 2.0 seconds, so a count of 0 means the wait did not
  // end and not that the run was too short.
  s.run(3.f);
  if (GetParam().expectedRealSeconds < 0) {
    EXPECT_EQ(s.runner.steps, 0);
  } else {
    // Has to be an ASSERT, because the next line reads the first entry of a list that would
    // otherwise be empty.
    ASSERT_EQ(s.runner.steps, 1);
    EXPECT_NEAR(s.runner.realTimes[0], GetParam().expectedRealSeconds, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineTiming, testing::ValuesIn(kTimingCases));

TEST(Routine, RunsAtOnceUpToItsFirstWait) {
  RoutineScene s;
  bool reachedWait = false;
  // The flag is passed as a parameter and not captured: parameters are kept in the coroutine's
  // frame, while captures stay in the lambda object, which may be gone by the time the routine
  // resumes.
  auto body = [](bool& reached) -> Routine {
    reached = true;
    co_await NextFrame{};
  };
  s.runner.startRoutine(body(reachedWait));
  // No frame has run yet, so the body can only have run inside startRoutine.
  EXPECT_TRUE(reachedWait);
}

TEST(Routine, NextFrameStartedInStartResumesInTheFollowingFrame) {
  RoutineScene s;
  // start() is called in frame 1. The wait begun there must not end in that same frame, so three
  // frames give resumes in frames 2 and 3 only.
  struct Starter : Runner {
    void start() override { startRoutine(everyFrame()); }
  };
  Starter& r = s.object("S").addComponent<Starter>();
  s.frame(3);
  EXPECT_EQ(r.frames, (std::vector<int>{2, 3}));
}

TEST(Routine, SeveralRoutinesOfOneBehaviourOverlapAndStopSeparately) {
  RoutineScene s;
  Runner& r = s.runner;
  int a = 0, b = 0;
  auto counter = [](int& n) -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++n;
    }
  };
  // The handle picks out this one routine. a stops at 3 after three frames, while b goes on for
  // two more and reaches 5.
  RoutineHandle ha = r.startRoutine(counter(a));
  r.startRoutine(counter(b));
  s.frame(3);
  r.stopRoutine(ha);
  EXPECT_FALSE(r.isRoutineRunning(ha));
  s.frame(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  r.stopAllRoutines();
  // One more frame after stopAllRoutines; b would become 6 if its routine were still running.
  s.frame();
  EXPECT_EQ(b, 5);
}

TEST(Routine, EndsWhenItsObjectIsDeactivatedAndStaysEnded) {
  RoutineScene s;
  s.runner.startRoutine(s.runner.everyFrame());
  s.frame(2);
  s.runner.gameObject().setActive(false);
  s.frame(2);
  // Activating the object again must not bring the routine back. Had it been only paused, the last
  // two frames would raise steps from 2 to 4.
  s.runner.gameObject().setActive(true);
  s.frame(2);
  EXPECT_EQ(s.runner.steps, 2);
}

TEST(Routine, EndsWhenAnAncestorIsDeactivated) {
  RoutineScene s;
  GameObject& parent = s.object("P");
  s.runner.transform().setParent(&parent.transform());
  s.runner.startRoutine(s.runner.everyFrame());
  s.frame();
  // No frame runs between the two calls, so the deactivation itself has to end the routine; a
  // check made only in the next frame would find the parent active again.
  parent.setActive(false);
  parent.setActive(true);
  s.frame(2);
  EXPECT_EQ(s.runner.steps, 1);
}

TEST(Routine, KeepsRunningWhenOnlyTheBehaviourIsDisabled) {
  RoutineScene s;
  s.runner.startRoutine(s.runner.everyFrame());
  // Unlike deactivating the object, this must leave the routine running, so all three frames
  // count.
  s.runner.setEnabled(false);
  s.frame(3);
  EXPECT_EQ(s.runner.steps, 3);
}

TEST(Routine, EndsWhenItsObjectIsDestroyed) {
  RoutineScene s;
  // Counted in a local and not in the Runner, because the Runner is destroyed with its object and
  // could not be read at the end.
  int steps = 0;
  auto counter = [](int& n) -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++n;
    }
  };
  s.runner.startRoutine(counter(steps));
  s.frame();
  s.game.destroy(s.runner.gameObject());
  s.frame(2);
  EXPECT_EQ(steps, 1);  // not resumed in the frame of the destroy either
}

TEST(Routine, ThatDeactivatesItsOwnObjectRunsNoFurther) {
  // A notice that hides itself: the code after its next wait never runs.
  RoutineScene s;
  bool afterHide = false;
  auto notice = [](Runner& r, bool& after) -> Routine {
    co_await WaitSeconds{0.2f};
    r.gameObject().setActive(false);
    co_await NextFrame{};
    after = true;
  };
  s.runner.startRoutine(notice(s.runner, afterHide));
  // At 0.02 seconds a frame, the wait of 0.2 seconds ends after about ten frames, which leaves
  // plenty for the code after the second wait to show if it still ran.
  s.frame(20);
  EXPECT_FALSE(s.runner.gameObject().activeSelf());
  // Activates the object again to show that the routine has ended and is not merely held back.
  s.runner.gameObject().setActive(true);
  s.frame(5);
  EXPECT_FALSE(afterHide);
}

TEST(Routine, ThatDestroysItsOwnObjectRunsToItsNextWaitSafely) {
  RoutineScene s;
  int afterDestroy = 0;
  auto selfDestroying = [](Runner& r, int& after) -> Routine {
    co_await NextFrame{};
    r.game().destroy(r.gameObject());
    ++after;  // still runs: the frame is ended at the next wait
    co_await NextFrame{};
    ++after;
  };
  s.runner.startRoutine(selfDestroying(s.runner, afterDestroy));
  s.frame(3);
  // The first increment follows the destroy in the same resume; the one after the second wait
  // would make this 2.
  EXPECT_EQ(afterDestroy, 1);
}

TEST(Routine, StartOnAnInactiveObjectIsRefusedWithAnError) {
  RoutineScene s;
  s.runner.gameObject().setActive(false);
  // The refusal shows in two ways: the handle tests false, and exactly one error is logged, which
  // Scene has set the log to capture.
  RoutineHandle h = s.runner.startRoutine(s.runner.everyFrame());
  EXPECT_FALSE(h);
  EXPECT_EQ(s.game.log().capturedErrors().size(), 1u);
}

TEST(Routine, AwaitsAFutureCompletedByAnotherThreadThroughTheTaskQueue) {
  RoutineScene s;
  Promise<int> promise;
  int got = 0;
  int resumedInFrame = 0;
  auto waiter = [](Game& g, Future<int> f, int& out, int& frame) -> Routine {
    out = co_await f;
    frame = g.time().frameCount();
  };
  s.runner.startRoutine(waiter(s.game, promise.future(), got, resumedInFrame));
  s.frame(2);
  EXPECT_EQ(got, 0);
  // completeOn hands the value to the game's task queue, so the promise completes when the main
  // thread drains that queue. Joining first makes sure the task is queued before the next frame.
  std::thread worker([&] { promise.completeOn(s.game.tasks(), 42); });
  worker.join();
  EXPECT_FALSE(promise.completed());  // only the main thread completes it
  s.frame();
  EXPECT_EQ(got, 42);
  // Two frames passed before the completion, so 3 means that no extra frame went by between the
  // drain and the resume.
  EXPECT_EQ(resumedInFrame, 3);  // the same frame's routine pass, right after the drain
}

TEST(Routine, AwaitingAReadyFutureContinuesAtOnce) {
  RoutineScene s;
  std::string got;
  auto waiter = [](std::string& out) -> Routine { out = co_await readyFuture(std::string("pronto")); };
  s.runner.startRoutine(waiter(got));
  // No frame runs here: awaiting a future that is already complete does not put the routine off to
  // a later frame.
  EXPECT_EQ(got, "pronto");
}

TEST(Routine, AFailedFutureRethrowsInTheRoutine) {
  RoutineScene s;
  Promise<void> promise;
  std::string caught;
  auto waiter = [](Future<void> f, std::string& out) -> Routine {
    try {
      co_await f;
    } catch (const std::runtime_error& e) {
      out = e.what();
    }
  };
  s.runner.startRoutine(waiter(promise.future(), caught));
  // The error travels as an exception_ptr through the task queue and is thrown again at the
  // co_await, where the routine's own catch sees its original type and text.
  promise.failOn(s.game.tasks(), std::make_exception_ptr(std::runtime_error("sem rede")));
  s.frame();
  EXPECT_EQ(caught, "sem rede");
}

TEST(Routine, AnUncaughtErrorEndsOnlyThatRoutineAndIsLogged) {
  RoutineScene s;
  auto failing = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  s.runner.startRoutine(failing());
  s.runner.startRoutine(s.runner.everyFrame());
  s.frame(3);
  // The second routine on the same behaviour goes on through all three frames, although the first
  // one threw in frame 1.
  EXPECT_EQ(s.runner.steps, 3);
  ASSERT_EQ(s.game.log().capturedErrors().size(), 1u);
  EXPECT_NE(s.game.log().capturedErrors()[0].find("boom"), std::string::npos);
}

TEST(Routine, AwaitsANestedRoutineAndItsError) {
  RoutineScene s;
  std::vector<std::string> trace;
  struct Nested {
    static Routine child(std::vector<std::string>& t) {
      t.push_back("child begins");
      co_await WaitSeconds{0.25f};
      t.push_back("child ends");
      throw std::logic_error("child failed");
    }
    static Routine parent(std::vector<std::string>& t) {
      try {
        co_await child(t);
      } catch (const std::logic_error&) {
        t.push_back("parent caught");
      }
      t.push_back("parent ends");
    }
  };
  s.runner.startRoutine(Nested::parent(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"child begins"}));
  // Two frames of 0.1 seconds fall short of the child's 0.25. The third frame passes it, and the
  // child's end, its error and the rest of the parent must all happen within that frame.
  s.run(0.2f);
  EXPECT_EQ(trace.size(), 1u);
  s.run(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"child begins", "child ends", "parent caught", "parent ends"}));
}

TEST(Routine, StoppingANestingRoutineEndsItsChildToo) {
  RoutineScene s;
  bool childFinished = false;
  struct Nested {
    static Routine child(bool& done) {
      co_await WaitSeconds{1.f};
      done = true;
    }
    static Routine parent(bool& done) { co_await child(done); }
  };
  s.runner.startRoutine(Nested::parent(childFinished));
  s.run(0.5f);
  s.runner.gameObject().setActive(false);
  s.runner.gameObject().setActive(true);
  // Together the runs last 1.5 seconds, more than the child's wait of 1 second, so a child that
  // outlived its parent would have set the flag.
  s.run(1.f);
  EXPECT_FALSE(childFinished);
}

}  // namespace
}  // namespace rl::test

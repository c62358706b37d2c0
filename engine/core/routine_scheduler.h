#pragma once
// Keeps the game's running routines and resumes them once per frame.
//
// Invariant: an entry's coroutine frame is destroyed only while it is not
// executing; stopping a running routine marks it and the frame goes when the
// routine next suspends.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace rl {

class Behaviour;
class Log;
class Time;

class RoutineScheduler {
 public:
  RoutineScheduler(const Time& clock, Log& log) : clock_(clock), log_(log) {}
  ~RoutineScheduler();

  /// Runs `routine` to its first wait and keeps it if it did not finish.
  /// `owner` may be null (a routine of the game itself).
  RoutineHandle start(Routine routine, Behaviour* owner);
  void stop(RoutineHandle handle, const Behaviour* owner);
  void stopAll(const Behaviour* owner);
  bool running(RoutineHandle handle) const;
  /// Resumes each routine whose wait has ended, in start order. Routines started
  /// during the pass wait for the next one.
  void resumeAll();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t id;
    Behaviour* owner;
    Routine routine;
    bool executing = false;
    bool stopRequested = false;  // stopped while executing: finished when it next suspends
    bool finished = false;       // returned, threw or stopped; the frame is gone
  };
  void run(Entry& entry, bool first);
  void finish(Entry& entry);
  void removeFinished();

  const Time& clock_;
  Log& log_;
  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
  int passDepth_ = 0;
};

}  // namespace rl

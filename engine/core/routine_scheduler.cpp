/*
 * Runs each started routine to its first wait, then steps the unfinished ones once per pass.
 * Entries move from executing to suspended to finished: finish() destroys the coroutine frame, but
 * the entry stays listed until the outermost resumeAll() ends. Each unfinished entry with an owner
 * counts in that behaviour's routineCount_.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace rl {

namespace {
std::string describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  // Frames go newest first, while nothing executes.
  while (!entries_.empty()) entries_.pop_back();
}

RoutineHandle RoutineScheduler::start(Routine routine, Behaviour* owner) {
  if (!routine.valid() || routine.done()) return {};
  entries_.push_back(std::make_unique<Entry>(Entry{nextId_++, owner, std::move(routine)}));
  // The entry is allocated separately, so this reference survives if the routine starts others and
  // entries_ reallocates.
  Entry& entry = *entries_.back();
  if (owner) ++owner->routineCount_;
  run(entry, /*first=*/true);
  return RoutineHandle{entry.id};
}

void RoutineScheduler::run(Entry& entry, bool first) {
  entry.executing = true;
  bool done = false;
  try {
    if (first) {
      entry.routine.begin(clock_);
      done = entry.routine.done();
    } else {
      done = entry.routine.step();
    }
  } catch (...) {
    // A WaitUntil condition threw: the routine cannot go on.
    log_.error("Routine ended by an error: " + describe(std::current_exception()));
    done = true;
  }
  entry.executing = false;
  // After a throwing condition the routine itself holds no error, so nothing is logged twice.
  if (done && entry.routine.error())
    log_.error("Routine ended by an error: " + describe(entry.routine.error()));
  if (done || entry.stopRequested) finish(entry);
}

void RoutineScheduler::finish(Entry& entry) {
  if (entry.finished) return;
  // Marked before the frame is destroyed: destructors of the coroutine's locals may call stop(),
  // which must find this entry finished.
  entry.finished = true;
  if (entry.owner) --entry.owner->routineCount_;
  entry.owner = nullptr;
  entry.routine = Routine();  // destroys the coroutine frame
}

void RoutineScheduler::stop(RoutineHandle handle, const Behaviour* owner) {
  if (!handle) return;
  for (auto& entry : entries_) {
    if (entry->id != handle.id) continue;
    if (entry->finished || entry->owner != owner) return;
    if (entry->executing) entry->stopRequested = true;
    else finish(*entry);
    return;
  }
}

void RoutineScheduler::stopAll(const Behaviour* owner) {
  // The count spares a scan for behaviours without routines; a null owner has no count.
  if (owner && owner->routineCount_ == 0) return;
  for (auto& entry : entries_) {
    if (entry->finished || entry->owner != owner) continue;
    if (entry->executing) entry->stopRequested = true;
    else finish(*entry);
  }
}

bool RoutineScheduler::running(RoutineHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](auto& entry) {
    return entry->id == handle.id && !entry->finished && !entry->stopRequested;
  });
}

void RoutineScheduler::resumeAll() {
  ++passDepth_;
  // Fixing the count keeps routines started during the pass out of it, and indexing tolerates
  // entries_ growing.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];
    if (!entry.finished && !entry.executing) run(entry, /*first=*/false);
  }
  --passDepth_;
  // A nested pass must not erase entries, or the outer loop's indices would shift.
  if (passDepth_ == 0) removeFinished();
}

void RoutineScheduler::removeFinished() {
  std::erase_if(entries_, [](auto& entry) { return entry->finished; });
}

}  // namespace rl

/*
 * Hands a behaviour's enabled changes and routines to the game it is attached to, so the component
 * must be attached before these calls.
 */
#include "engine/core/behaviour.h"

#include "engine/core/game.h"

namespace rl {

void Behaviour::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  // Stored before the sync, which receives the behaviour but not the new value.
  enabled_ = enabled;
  game().syncBehaviour(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

RoutineHandle Behaviour::startRoutine(Routine routine) {
  // An object awaiting removal can still be active, hence the second test.
  if (!gameObject().activeInHierarchy() || destroyRequested()) {
    game().log().error("Routine not started: object \"" + gameObject().name() +
                       "\" is inactive or being destroyed");
    return {};
  }
  return game().routines().start(std::move(routine), this);
}

void Behaviour::stopRoutine(RoutineHandle handle) { game().routines().stop(handle, this); }

void Behaviour::stopAllRoutines() { game().routines().stopAll(this); }

bool Behaviour::isRoutineRunning(RoutineHandle handle) const { return game().routines().running(handle); }

}  // namespace rl

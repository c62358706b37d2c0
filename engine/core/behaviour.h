#pragma once
// A component with an enabled flag that the game calls at fixed moments.
//
// Callbacks (override what you need; the engine calls them, game code should not):
//   awake()       once, when the object is first active in hierarchy (even if disabled)
//   onEnable()    each time it becomes enabled and active in hierarchy (after awake)
//   start()       once, in the frame's start pass, before its first fixedUpdate/update/lateUpdate
//   fixedUpdate() every fixed step, update() every frame, lateUpdate() after every frame's updates;
//                 only while enabled, active in hierarchy and started
//   onDisable()   each time it stops being enabled and active (also before onDestroy)
//   onDestroy()   once, when it is removed at the end of the frame, if awake() ran
// Physics delivers trigger/collision events, the game forwards focus and pause.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace rl {

class Collider;   // engine/physics
struct Collision; // engine/physics

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  /// Switching off calls onDisable() (if it was live) and stops the every-frame
  /// and physics-step calls; routines keep running.
  void setEnabled(bool enabled);
  /// Enabled and its object active in hierarchy.
  bool isActiveAndEnabled() const;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onCollisionExit(const Collision& /*collision*/) {}
  virtual void onApplicationFocus(bool /*focused*/) {}
  virtual void onApplicationPause(bool /*paused*/) {}

  /// Runs `routine` now up to its first wait; it is then resumed once per
  /// frame until it returns, is stopped, or this object is deactivated or
  /// destroyed. Starting one on an inactive object logs an error and returns
  /// a null handle.
  RoutineHandle startRoutine(Routine routine);
  /// Stops a routine this behaviour started; a null or finished handle is ignored.
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();
  bool isRoutineRunning(RoutineHandle handle) const;

 private:
  friend class Game;
  friend class RoutineScheduler;
  bool enabled_ = true;
  bool awoken_ = false;   // awake() has run
  bool live_ = false;     // onEnable() ran last (not onDisable())
  bool started_ = false;  // start() has run
  int routineCount_ = 0;  // routines started here that have not ended
};

}  // namespace rl

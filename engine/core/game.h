#pragma once
// Game: one running game instance, with its object tree, clocks, input, log,
// services and class-wide state. Nothing is shared between instances, so
// several games (host and clients) can run in one process.
//
// Frame order (Game::frame):
//   1. systems.beforeFrame(); this frame's input state
//   2. zero or more fixed steps of fixedDeltaTime game seconds (at most
//      maxStepsPerFrame; a longer backlog is dropped): behaviours' fixedUpdate(),
//      systems.fixedStep(dt), systems.afterFixedStep()
//   3. start() of behaviours that have not had it
//   4. update()
//   5. systems.afterUpdate(); main-thread tasks drained; routines resume
//   6. lateUpdate()
//   7. systems.render()
//   8. delayed destroys due; destroyed objects removed (onDisable, onDestroy);
//      a requested scene load; systems.endOfFrame()
// Callbacks in a pass reach the behaviours that existed when the pass began,
// in creation order; behaviours created during a pass join from the next one,
// behaviours of destroyed objects are skipped from the moment of destroy().
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/lookups.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scenes.h"
#include "engine/core/system.h"
#include "engine/core/task_queue.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace rl {

struct GameConfig {
  /// frame() without an argument steps 1/targetFrameRate (or 1/60) of simulated
  /// time without sleeping, so a run is reproducible; otherwise it measures the
  /// real clock and sleeps to meet the target frame rate.
  bool simulatedClock = true;
  float fixedStep = 0.02f;
  int maxStepsPerFrame = 8;
  /// Longest frame game time accepts (real time is never capped).
  float maxDeltaTime = 1.f / 3;
  uint64_t seed = 1;
  bool logToFile = true;
  /// Names the log and its file.
  std::string name = "game";
};

class Game {
 public:
  explicit Game(GameConfig config = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  const GameConfig& config() const { return config_; }

  // ---- objects ----------------------------------------------------------------------------------
  /// A new active object at the identity local pose, under `parent` or at the root level.
  GameObject& create(std::string name, Transform* parent = nullptr);
  /// Marks the object and its subtree for removal at the end of the frame:
  /// from now on their behaviours get no callbacks but onDisable()/onDestroy()
  /// (then) and their routines end. Refs read null after removal.
  void destroy(GameObject& object);
  /// destroy() once `delaySeconds` of game time have passed.
  void destroy(GameObject& object, float delaySeconds);
  void destroy(Component& component);

  // ---- the frame --------------------------------------------------------------------------------
  /// Runs one whole frame lasting `dt` real seconds.
  void frame(float dt);
  /// Runs one self-paced frame (see GameConfig::simulatedClock).
  void frame();
  /// Runs frames of `dt` until `seconds` have passed.
  void runFor(float seconds, float dt = 1.f / 60);

  // ---- services ---------------------------------------------------------------------------------
  Time& time() { return time_; }
  Input& input() { return input_; }
  Log& log() { return log_; }
  TaskQueue& tasks() { return tasks_; }
  Random& random() { return random_; }
  Context& context() { return context_; }
  Templates& templates() { return templates_; }
  Scenes& scenes() { return scenes_; }
  RoutineScheduler& routines() { return routines_; }

  template <class T>
  T& addSystem(std::unique_ptr<T> system) {
    static_assert(std::is_base_of_v<System, T>);
    T& added = *system;
    systems_.push_back(std::move(system));
    return added;
  }
  /// The first system of type T, or nullptr.
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = castTo<T>(s.get())) return t;
    return nullptr;
  }

  // ---- lookups (objects being destroyed are never found) ------------------------------------------
  // Served from registries kept as objects and components come and go: each
  // costs what it returns (and the inactive members it skips), not the size of
  // the world. Results are in depth-first order from the roots (tree_order.h).
  /// An active object with this tag, or nullptr.
  GameObject* findWithTag(std::string_view tag);
  std::vector<GameObject*> findAllWithTag(std::string_view tag);
  /// An active object with this name anywhere (first depth-first from the
  /// roots); a name with '/' is a path from a root object.
  GameObject* find(std::string_view name);
  /// Every component of type T on objects active in hierarchy (all objects
  /// with includeInactive), depth-first from the roots.
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) {
    std::vector<T*> found;
    forEachFound<T>([&](T& t) { found.push_back(&t); }, includeInactive);
    return found;
  }
  /// Calls `visit` with each component findAll<T>() would return, in the same
  /// order, without gathering them first (for every-frame readers). `visit`
  /// must not add or remove components.
  template <class T, class F>
  void forEachFound(F&& visit, bool includeInactive = false) {
    static_assert(std::is_base_of_v<Component, T>, "lookups by type find components");
    for (Component* c : lookups_.ofType<T>(objects_)) {
      if (c->destroyRequested() || (!includeInactive && !c->gameObject().activeInHierarchy())) continue;
      visit(*static_cast<T*>(c));
    }
  }
  /// The first component findAll<T>() would return that satisfies `pred`, or nullptr.
  template <class T, class P>
  T* findFirst(P&& pred, bool includeInactive = false) {
    static_assert(std::is_base_of_v<Component, T>, "lookups by type find components");
    for (Component* c : lookups_.ofType<T>(objects_)) {
      if (c->destroyRequested() || (!includeInactive && !c->gameObject().activeInHierarchy())) continue;
      if (T* t = static_cast<T*>(c); pred(*t)) return t;
    }
    return nullptr;
  }
  /// Root objects in order.
  const std::vector<GameObject*>& rootObjects() const { return roots_; }

  // ---- application ------------------------------------------------------------------------------
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Forwarded at once to every enabled behaviour active in hierarchy.
  void setApplicationFocus(bool focused);
  void setApplicationPause(bool paused);
  bool applicationFocused() const { return focused_; }
  bool applicationPaused() const { return paused_; }

  // ---- engine internals (used by GameObject, Transform, Behaviour, Templates, Scenes) -----------
  /// While at least one ActivationBatch lives, awake()/onEnable() are held back;
  /// when the last ends, every object touched meanwhile is brought up to date.
  class ActivationBatch {
   public:
    explicit ActivationBatch(Game& game) : game_(game) { ++game_.batchDepth_; }
    ~ActivationBatch() { game_.endActivationBatch(); }
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
   private:
    Game& game_;
  };
  /// Next value of the pose write clock (Transform::poseVersion).
  uint64_t nextPoseStamp() { return ++poseClock_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;
  friend class Scenes;

  // Lifecycle (game_lifecycle.cpp).
  void attach(GameObject& object, std::unique_ptr<Component> component, uint8_t hooks);
  void parentChanged(GameObject& object, Transform* oldParent);
  void refreshActiveInHierarchy(GameObject& root);
  void syncActivation(GameObject& root);
  void syncBehaviour(Behaviour& behaviour);
  void endActivationBatch();
  void markDestroyRequested(GameObject& root);
  void removeDestroyed();
  void runDestroyCallbacks(GameObject& object);
  void runDestroyCallbacks(Component& component);
  void destroyAll();
  void renumberRoots();

  // Frame passes (game.cpp).
  void runFixedSteps();
  template <class F>
  void forEachRunningBehaviour(const std::vector<Behaviour*>& pass, F&& call);
  void startNewBehaviours();
  void processDelayedDestroys();

  GameConfig config_;
  Context context_;  // first member: destroyed last, after every object
  Log log_;
  Time time_;
  Input input_;
  TaskQueue tasks_;
  Random random_;
  Templates templates_;
  Scenes scenes_;
  std::vector<std::unique_ptr<System>> systems_;
  RoutineScheduler routines_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // owning, creation order
  std::vector<GameObject*> roots_;                    // root-level objects in order
  std::vector<Behaviour*> behaviours_;                // every attached behaviour, attach order
  // The behaviours of behaviours_ that a pass calls, each in attach order: those whose type
  // overrides update(), fixedUpdate(), lateUpdate().
  std::vector<Behaviour*> updaters_, fixedUpdaters_, lateUpdaters_;
  struct ByAttachOrder {
    using is_transparent = void;
    bool operator()(const Behaviour* a, const Behaviour* b) const;
    bool operator()(const Behaviour* a, uint64_t order) const;
    bool operator()(uint64_t order, const Behaviour* b) const;
  };
  // Behaviours that became live and have not started: the start pass's candidates.
  std::set<Behaviour*, ByAttachOrder> toStart_;
  Lookups lookups_;
  uint64_t nextAttachOrder_ = 1;
  struct DelayedDestroy {
    double at;
    Ref<GameObject> object;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  bool anyDestroyRequested_ = false;

  int batchDepth_ = 0;
  std::vector<Ref<GameObject>> batchTouched_;
  uint64_t poseClock_ = 0;
  uint64_t nextObjectId_ = 1;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool shuttingDown_ = false;
  bool quitRequested_ = false;
  bool focused_ = true;
  bool paused_ = false;
  std::chrono::steady_clock::time_point lastPacedFrame_{};
};

}  // namespace rl

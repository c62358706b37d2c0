/*
 * Drives one game instance: frame(dt) runs input, fixed steps, the start pass, updates, tasks,
 * routines, late updates and rendering in that order, then removes what was destroyed and performs
 * a pending scene load. The behaviour passes share a walk that rereads each behaviour's flags,
 * since one callback may change the others. frame() works out the frame's length from the real or
 * simulated clock and passes it on. The lookups skip objects that are inactive or waiting to be
 * removed.
 */
#include "engine/core/game.h"

#include <cassert>
#include <cmath>
#include <thread>

namespace rl {

Game::Game(GameConfig config)
    : config_(std::move(config)),
      log_(config_.name, config_.logToFile),
      time_(config_.fixedStep, config_.maxDeltaTime),
      random_(config_.seed),
      templates_(*this),
      scenes_(*this),
      routines_(time_, log_) {
  assert(config_.fixedStep > 0 && config_.maxStepsPerFrame > 0);
}

// Done in the body, while the members that the objects' callbacks may reach still exist.
Game::~Game() { destroyAll(); }

// ---- the frame ------------------------------------------------------------------------------------

template <class F>
void Game::forEachRunningBehaviour(const std::vector<Behaviour*>& pass, F&& call) {
  // Behaviours attached during the pass wait for the next one; the state is
  // re-read per behaviour because earlier calls may change it.
  const size_t count = pass.size();
  // Indexing stays valid if a call attaches a behaviour and the vector reallocates.
  for (size_t i = 0; i < count; ++i) {
    Behaviour& b = *pass[i];
    if (b.live_ && b.started_ && !b.destroyRequested_) call(b);
  }
}

bool Game::ByAttachOrder::operator()(const Behaviour* a, const Behaviour* b) const {
  return a->attachOrder() < b->attachOrder();
}
// Comparing with a bare number lets startNewBehaviours() search the set by attach order without a
// Behaviour at hand.
bool Game::ByAttachOrder::operator()(const Behaviour* a, uint64_t order) const { return a->attachOrder() < order; }
bool Game::ByAttachOrder::operator()(uint64_t order, const Behaviour* b) const { return order < b->attachOrder(); }

void Game::startNewBehaviours() {
  // The pass walks the behaviours in attach order as every pass does, visiting only the
  // candidates: a behaviour that goes live during the pass is started in it when the walk has
  // not passed it yet, one attached during the pass waits for the next frame. A candidate found
  // not live is dropped (going live again makes it one again).
  if (toStart_.empty()) return;
  const uint64_t attachedBefore = nextAttachOrder_;
  uint64_t walked = 0;  // attach orders below this have been visited
  // The search is repeated because start() may change the set. With candidates 3 and 7, if
  // starting 3 makes 2 and 5 live, the search from 4 finds 5 and then 7, while 2 waits for the
  // next frame.
  for (auto it = toStart_.begin(); it != toStart_.end(); it = toStart_.lower_bound(walked)) {
    Behaviour& b = **it;
    if (b.attachOrder() >= attachedBefore) break;
    walked = b.attachOrder() + 1;
    toStart_.erase(it);
    if (!b.live_ || b.started_ || b.destroyRequested_) continue;
    // Set before the call, so a start() that switches the behaviour off and on again cannot get it
    // started twice.
    b.started_ = true;
    b.start();
  }
}

void Game::frame(float dt) {
  assert(!inFrame_ && "Game::frame is not re-entrant");
  assert(dt >= 0);
  inFrame_ = true;
  time_.advance(dt);

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforeFrame();
  input_.beginFrame();

  runFixedSteps();

  // Follows the fixed steps, so a behaviour started here can get its first update() in this frame
  // but its first fixedUpdate() in the next at the earliest.
  startNewBehaviours();

  forEachRunningBehaviour(updaters_, [](Behaviour& b) { b.update(); });

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterUpdate();
  // Tasks may complete futures, so they run before the routines, which can then go on in the same
  // frame.
  tasks_.drain();
  routines_.resumeAll();

  forEachRunningBehaviour(lateUpdaters_, [](Behaviour& b) { b.lateUpdate(); });

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();

  // Delays that have run out become destroy requests first, so those objects are removed in this
  // same frame.
  processDelayedDestroys();
  removeDestroyed();
  scenes_.performPendingLoad();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame();
  inFrame_ = false;
}

void Game::runFixedSteps() {
  // Frame durations are floats; the margin lets 0.02f-long frames step once each.
  constexpr double kMargin = 1e-9;
  const double step = config_.fixedStep;
  fixedAccumulator_ += time_.deltaTime_;
  int steps = 0;
  // What is left over carries to the next frame: 0.05 s at a step of 0.02 runs two steps and keeps
  // 0.01.
  while (fixedAccumulator_ + kMargin >= step) {
    if (steps == config_.maxStepsPerFrame) {
      // With a limit of 5 and a step of 0.02, a backlog of 0.2 s runs five steps and loses the
      // other 0.1 s.
      fixedAccumulator_ = 0;  // drop the backlog rather than spiral
      break;
    }
    time_.inFixedStep_ = true;
    forEachRunningBehaviour(fixedUpdaters_, [](Behaviour& b) { b.fixedUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(config_.fixedStep);
    // A separate loop, so that each system has taken its step before the first afterFixedStep().
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterFixedStep();
    time_.inFixedStep_ = false;
    fixedAccumulator_ -= step;
    ++steps;
  }
}

void Game::processDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  std::vector<DelayedDestroy> waiting;
  for (auto& d : delayedDestroys_) {
    if (!d.object) continue;
    // The tolerance accepts a deadline that rounding in the summed frame times leaves just short.
    if (time_.time() + 1e-5 >= d.at) destroy(*d.object);
    else waiting.push_back(d);
  }
  delayedDestroys_ = std::move(waiting);
}

void Game::frame() {
  using namespace std::chrono;
  const int fps = time_.targetFrameRate();
  const float nominal = fps > 0 ? 1.f / static_cast<float>(fps) : 1.f / 60;
  if (config_.simulatedClock) {
    frame(nominal);
    return;
  }
  auto now = steady_clock::now();
  // The first call pretends a frame ended one nominal length ago, so dt is not measured from the
  // clock's epoch.
  if (lastPacedFrame_ == steady_clock::time_point{})
    lastPacedFrame_ = now - duration_cast<steady_clock::duration>(duration<float>(nominal));
  if (fps > 0) {
    const auto due = lastPacedFrame_ + duration_cast<steady_clock::duration>(duration<double>(1.0 / fps));
    if (now < due) {
      std::this_thread::sleep_until(due);
      // Read again because a sleep can overrun; dt then covers the time that really passed.
      now = steady_clock::now();
    }
  }
  const float dt = duration<float>(now - lastPacedFrame_).count();
  lastPacedFrame_ = now;
  frame(dt);
}

void Game::runFor(float seconds, float dt) {
  assert(dt > 0);
  // A part frame counts as a whole one: 1.05 s at 0.5 gives 3. The small margin keeps a quotient
  // such as 10.00001 at 10 frames, not 11.
  const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4));
  for (int i = 0; i < frames; ++i) frame(dt);
}

// ---- lookups --------------------------------------------------------------------------------------

namespace {
bool findable(const GameObject& o) { return o.activeInHierarchy() && !o.destroyRequested(); }
}  // namespace

GameObject* Game::findWithTag(std::string_view tag) {
  for (GameObject* o : lookups_.tagged(tag))
    if (findable(*o)) return o;
  return nullptr;
}

std::vector<GameObject*> Game::findAllWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  for (GameObject* o : lookups_.tagged(tag))
    if (findable(*o)) found.push_back(o);
  return found;
}

GameObject* Game::find(std::string_view name) {
  const size_t slash = name.find('/');
  if (slash == std::string_view::npos) {
    for (GameObject* o : lookups_.named(name))
      if (findable(*o)) return o;
    return nullptr;
  }
  // In "A/B/C" only a parentless A qualifies, and "B/C" is looked up beneath it. If that path is
  // missing or not findable, the next root of the same name is tried.
  for (GameObject* root : lookups_.named(name.substr(0, slash))) {
    if (root->transform().parent() || !findable(*root)) continue;
    if (Transform* t = root->transform().find(name.substr(slash + 1)); t && findable(t->gameObject()))
      return &t->gameObject();
  }
  return nullptr;
}

// ---- application ----------------------------------------------------------------------------------

void Game::setApplicationFocus(bool focused) {
  focused_ = focused;
  // The count is fixed first, so behaviours attached by a callback are not told; disabled ones
  // miss the event too.
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i)
    if (behaviours_[i]->live_ && !behaviours_[i]->destroyRequested_) behaviours_[i]->onApplicationFocus(focused);
}

void Game::setApplicationPause(bool paused) {
  // frame() does not read this flag, so its passes still run whenever it is called.
  paused_ = paused;
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i)
    if (behaviours_[i]->live_ && !behaviours_[i]->destroyRequested_) behaviours_[i]->onApplicationPause(paused);
}

}  // namespace rl

/*
 * Runs the animators and then the rig constraints once per pass, and poses culled rigs later if a
 * view turns out to see them. afterUpdate() first puts back the animated values that the last
 * solve replaced, then lets the animators write, and solves the constraints in sorted order. The
 * records of animated and solved values, kept per animator or in freeRecords_ for constraints
 * without one, carry this from one solve to the next. see() runs for each rendered view, calls
 * poseNow() for visible culled rigs and marks them for the next pass.
 */
#include "engine/anim/rig_solver.h"

#include <algorithm>
#include <tuple>

#include "engine/anim/animator.h"
#include "engine/anim/rig_constraint.h"
#include "engine/anim/skeleton.h"
#include "engine/core/game.h"
#include "engine/render/frame_builder.h"
#include "engine/render/renderer.h"

namespace rl {

namespace {
int depthOf(const Transform* t) {
  int depth = 0;
  for (; t && t->parent(); t = t->parent()) ++depth;
  return depth;
}

/// Live this frame: not on its way out (destroy() keeps it registered until
/// the end of the frame) and not switched off since it registered.
bool runs(const Behaviour& b) {
  return !b.destroyRequested() && !b.gameObject().destroyRequested() && b.isActiveAndEnabled();
}

/// Where the culling sphere of an animator's rig is centred: its root bone.
Vec3 cullingCentre(const Animator& animator) {
  const Skeleton* skeleton = animator.skeleton();
  const Transform* root = skeleton ? skeleton->rootBone() : nullptr;
  return (root ? *root : animator.transform()).position();
}
}  // namespace

void RigSolver::add(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    animators_.push_back(&animator);
}

void RigSolver::remove(Animator& animator) { std::erase(animators_, &animator); }

void RigSolver::add(RigConstraint& constraint) {
  // The serial is given once and survives disabling, so a constraint that is enabled again keeps
  // its place among equals although it joins the end of the list.
  if (constraint.serial_ == 0) constraint.serial_ = nextSerial_++;
  auto same = [&](const Member& m) { return m.constraint == &constraint; };
  if (std::find_if(constraints_.begin(), constraints_.end(), same) == constraints_.end())
    constraints_.push_back(Member{&constraint, {}});
}

void RigSolver::remove(RigConstraint& constraint) {
  std::erase_if(constraints_, [&](const Member& m) { return m.constraint == &constraint; });
}

void RigSolver::drivenChanged(RigConstraint& constraint) {
  for (Member& m : constraints_)
    if (m.constraint == &constraint) m.rigKnown = false;
}

// A culled animator writes only in the pass it was marked for. Seen while passes_ is 7, it is
// marked for 8 and writes in pass 8; unless a view sees it again, it does not write in pass 9.
bool RigSolver::writes(const Animator* animator, uint64_t pass) {
  return !animator || animator->cullingMode_ == AnimatorCullingMode::AlwaysAnimate ||
         animator->seenForPass_ == pass;
}

Animator* RigSolver::rigOf(Member& member) {
  Animator* rig = member.rig.get();
  // A null rig can mean two things, and hadRig tells them apart: an animator that has gone is
  // looked for again, while a search that found none is not repeated.
  if (member.rigKnown && (rig || !member.hadRig)) return rig;
  std::vector<Transform*> driven;
  member.constraint->collectDriven(driven);
  for (Transform* t = driven.empty() ? nullptr : driven.front(); t && !rig; t = t->parent())
    rig = t->gameObject().getComponent<Animator>();
  member.rig = rig;
  // A constraint that drives nothing yet stays unknown, so the next pass tries again.
  member.rigKnown = !driven.empty();
  member.hadRig = rig != nullptr;
  return rig;
}

// A culled rig's constraints are passed over before anything of theirs is read.
void RigSolver::collectOrder(uint64_t pass, const Animator* only, std::vector<Keyed>& out) const {
  out.clear();
  std::vector<Transform*> driven;
  for (Member& m : constraints_) {
    Animator* rig = rigOf(m);
    // With `only` given, culling is not asked: poseNow() wants the constraints of that one rig
    // even though its pass was skipped.
    if (only ? rig != only : !writes(rig, pass)) continue;
    RigConstraint* c = m.constraint;
    if (!runs(*c) || !c->ready() || c->weight() <= 0) continue;
    driven.clear();
    c->collectDriven(driven);
    out.push_back({static_cast<int>(c->stage()), driven.empty() ? 0 : depthOf(driven.front()), c->serial_, c, rig});
  }
  // Within a stage the shallower bone goes first, so a constraint at depth 5 starts from what one
  // at depth 3 did to its ancestors. The serial settles ties, which keeps the order the same from
  // frame to frame.
  std::sort(out.begin(), out.end(), [](const Keyed& a, const Keyed& b) {
    return std::tie(a.stage, a.depth, a.serial) < std::tie(b.stage, b.depth, b.serial);
  });
}

std::vector<RigConstraint*> RigSolver::solveOrder() const {
  std::vector<Keyed> keyed;
  // Looks one pass ahead, since see() marks rigs for passes_ + 1.
  collectOrder(passes_ + 1, nullptr, keyed);
  std::vector<RigConstraint*> order;
  order.reserve(keyed.size());
  for (const Keyed& k : keyed) order.push_back(k.constraint);
  return order;
}

void RigSolver::afterUpdate() {
  watchRenderer();
  ++passes_;
  // The order is collected before anything is restored because it also tells which rigs are about
  // to be solved and need their records put back.
  collectOrder(passes_, nullptr, order_);
  restore(freeRecords_);
  // Rigs culled in this pass keep both their solved pose and their records, which poseNow() uses
  // up if a view sees them.
  for (Animator* a : animators_)
    if (runs(*a) && writes(a, passes_)) restore(a->records_);
  for (const Keyed& k : order_)
    if (k.rig) restore(k.rig->records_);  // the rigs of hidden animators (the others are used up)
  animate();
  writeOwedPoses(order_);
  solve(order_);
}

// Undoes the last solve so that the next one does not build on its own result, even for bones no
// animator writes. A bone solved to y = 1.2 from an animated 1.0 returns to 1.0 if it still stands
// at 1.2, but one moved to 1.5 in the meantime stays there. Clearing the list makes each record
// count once.
void RigSolver::restore(std::vector<ConstrainedPose>& records) {
  for (const ConstrainedPose& d : records) {
    Transform* t = d.transform.get();
    if (!t) continue;
    // Exact comparison on purpose: these are the very values written last time.
    if (t->localPosition() == d.solvedPosition && t->localRotation() == d.solvedRotation) {
      t->setLocalPosition(d.animatedPosition);
      t->setLocalRotation(d.animatedRotation);
    }
  }
  records.clear();
}

void RigSolver::animate() {
  const float dt = game_.time().deltaTime();
  for (Animator* a : animators_) {
    if (!runs(*a)) continue;
    // Time advances for culled animators as well; only the writing of their bones depends on being
    // seen.
    a->advance(dt);
    if (writes(a, passes_)) {
      a->writePose();
      a->posedInPass_ = passes_;
    } else if (a->crossFading()) {
      // The bones a fade lets go keep the blend of its last pass.
      a->writePose();
    }
  }
}

// Covers rigs in the order whose animator animate() passed over. An owed pose has to be on the
// bones before solve() records them as the animated ones, and the pass mark stops poseNow() from
// solving the rig a second time.
void RigSolver::writeOwedPoses(const std::vector<Keyed>& order) {
  for (const Keyed& k : order) {
    if (!k.rig) continue;
    if (k.rig->writeOwed_) k.rig->writePose();
    k.rig->posedInPass_ = passes_;
  }
}

std::vector<ConstrainedPose>& RigSolver::recordsOf(Animator* rig) { return rig ? rig->records_ : freeRecords_; }

void RigSolver::solve(const std::vector<Keyed>& order) {
  // Record every driven transform's animated pose before any constraint runs:
  // a later constraint may move an earlier one's bones (as their descendant).
  drivenScratch_.clear();
  std::vector<Transform*> driven;
  for (const Keyed& k : order) {
    driven.clear();
    k.constraint->collectDriven(driven);
    for (Transform* t : driven) drivenScratch_.emplace_back(t, k.rig);
  }
  // Sorting brings equal transforms together, so a bone driven by two constraints gets a single
  // record.
  std::sort(drivenScratch_.begin(), drivenScratch_.end());
  drivenScratch_.erase(std::unique(drivenScratch_.begin(), drivenScratch_.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       drivenScratch_.end());
  // The solved fields stay empty here and are filled in once every constraint has run.
  for (const auto& [t, rig] : drivenScratch_)
    recordsOf(rig).push_back({t, t->localPosition(), {}, t->localRotation(), {}});

  for (const Keyed& k : order) k.constraint->solve();

  // Every record of a rig in `order` is this solve's: its older ones were used up before.
  rigsScratch_.clear();
  for (const Keyed& k : order) rigsScratch_.push_back(k.rig);
  std::sort(rigsScratch_.begin(), rigsScratch_.end());
  rigsScratch_.erase(std::unique(rigsScratch_.begin(), rigsScratch_.end()), rigsScratch_.end());
  // Reading back after the last constraint gives the final values, which restore() later compares.
  // They are local, so a moving parent does not upset that comparison. A null rig stands for
  // freeRecords_.
  for (Animator* rig : rigsScratch_)
    for (ConstrainedPose& d : recordsOf(rig)) {
      d.solvedPosition = d.transform->localPosition();
      d.solvedRotation = d.transform->localRotation();
    }
}

// Poses one rig within the current pass. The early return means that a rig seen by two views is
// solved only once. The order matters: restore the old solve, write an owed pose over it, then
// solve from that.
void RigSolver::poseNow(Animator& animator) {
  if (animator.posedInPass_ == passes_ && !animator.writeOwed_) return;
  std::vector<Keyed> order;
  collectOrder(passes_, &animator, order);
  restore(animator.records_);
  if (animator.writeOwed_) animator.writePose();
  solve(order);
  animator.posedInPass_ = passes_;
}

void RigSolver::see(const FrameView& view) {
  const ViewVolume volume(view);
  for (Animator* a : animators_) {
    if (a->cullingMode_ == AnimatorCullingMode::AlwaysAnimate || !runs(*a)) continue;
    if (!volume.sees(cullingCentre(*a), a->cullingRadius_)) continue;
    // The mark serves the next pass, while poseNow() catches up on the current one, so a rig
    // coming into view is already posed for this frame.
    a->seenForPass_ = passes_ + 1;
    poseNow(*a);
  }
}

void RigSolver::watchRenderer() {
  // Tried on every pass because the renderer may not exist yet at the first one; the flag keeps
  // the observer from being added twice.
  if (watchingRenderer_) return;
  if (Renderer* renderer = game_.system<Renderer>()) {
    renderer->addViewObserver([this](const FrameView& view) { see(view); });
    watchingRenderer_ = true;
  }
}

// Creates the solver on first use, so callers that must not create one ask the game for the system
// directly.
RigSolver& rigOf(Game& game) {
  if (RigSolver* rig = game.system<RigSolver>()) return *rig;
  return game.addSystem(std::make_unique<RigSolver>(game));
}

}  // namespace rl

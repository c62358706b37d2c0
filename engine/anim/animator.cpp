/*
 * Turns the playing pose into bone transforms in two steps: advance() moves the clock and marks a
 * write as owed, and writePose() settles it. During a cross-fade the two poses are blended,
 * breathed on and written by bone name; once the fade is complete, the target is written through
 * held_, a list already resolved to bone indices. Changing the pose, the breathing or the skeleton
 * invalidates that list, and a new skeleton binding makes it be rebuilt too.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/rig_solver.h"
#include "engine/anim/skeleton.h"
#include "engine/core/game.h"
#include "engine/core/object.h"

namespace rl {

void Animator::setSkeleton(Skeleton& skeleton) {
  skeleton_ = &skeleton;
  heldValid_ = false;
}

void Animator::onEnable() { rigOf(game()).add(*this); }

void Animator::onDisable() {
  // No solver is made here: a game shutting down without one has nothing to unhook.
  if (RigSolver* rig = game().system<RigSolver>()) rig->remove(*this);
}

float Animator::fadeProgress() const {
  // A length of 0 counts as a finished fade, which also keeps the division below from meeting
  // zero. With 0.1 s elapsed of 0.4 s the progress is 0.25.
  if (fadeSeconds_ <= 0 || fadeElapsed_ >= fadeSeconds_) return 1.f;
  return fadeElapsed_ / fadeSeconds_;
}

Pose Animator::currentPose() const {
  const float t = fadeProgress();
  if (t >= 1.f) return to_;
  Skeleton* skeleton = skeleton_.get();
  // Blending needs the skeleton; without one the result switches from the old pose to the new at
  // the halfway point.
  if (!skeleton) return t < 0.5f ? from_ : to_;
  return blendPoses(from_, to_, t, *skeleton);
}

void Animator::play(Pose pose, float fadeSeconds) {
  // The pose owed by a culled pass goes on first: bones that nothing poses
  // again until the animator runs keep it, as they would have.
  if (writeOwed_) writePose();
  // Read before the target and clock are overwritten: a 0.4 s fade interrupted at 0.1 s hands its
  // blend at 0.25 to the next fade as the start.
  from_ = currentPose();
  to_ = std::move(pose);
  fadeSeconds_ = fadeSeconds > 0 ? fadeSeconds : 0;
  fadeElapsed_ = 0;
  heldValid_ = false;
}

void Animator::setBreathing(Breathing breathing) {
  // An owed pose is written with the old breathing before that is replaced.
  if (writeOwed_) writePose();
  breathing_ = std::move(breathing);
  heldValid_ = false;
}

bool Animator::posedInLastPass() const {
  const RigSolver* rig = game().system<RigSolver>();
  return rig && posedInPass_ == rig->passes();
}

void Animator::poseNow() { rigOf(game()).poseNow(*this); }

// A failed search is repeated at the next write, so a skeleton added later is found, but the error
// is logged only once.
bool Animator::resolveSkeleton() {
  if (skeleton_) return true;
  GameObject& self = gameObject();
  Skeleton* found = self.getComponent<Skeleton>();
  if (!found) found = self.getComponentInChildren<Skeleton>(true);
  if (!found) found = self.getComponentInParent<Skeleton>(true);
  if (found) {
    skeleton_ = found;
    heldValid_ = false;
    return true;
  }
  if (!reportedNoSkeleton_) {
    game().log().error("Animator on '{}': no skeleton to animate", self.name());
    reportedNoSkeleton_ = true;
  }
  return false;
}

void Animator::advance(float dt) {
  fadeElapsed_ += dt;
  breathingPhase_ += dt;
  // A finished fade reads only the target, so the start pose's bones can be released.
  if (fadeProgress() >= 1.f) from_.bones.clear();
  writeOwed_ = true;
}

void Animator::writePose() {
  // Cleared even when no skeleton is found; the next advance() sets it again.
  writeOwed_ = false;
  if (!resolveSkeleton()) return;
  Skeleton& skeleton = *skeleton_;
  if (fadeProgress() >= 1.f) {
    writeHeld(skeleton);
    return;
  }
  Pose pose = currentPose();
  // Breathing goes into this local blend only, so from_ and to_ stay free of it and a later fade
  // does not start from a breathed pose.
  if (breathing_.enabled) breathe(pose, skeleton);
  write(pose, skeleton);
}

void Animator::reportMissing(const std::string& name) {
  // The insert succeeds only the first time a name is seen, which limits the log to one error per
  // bone instead of one per frame.
  if (reportedMissing_.insert(name).second)
    game().log().error("Animator on '{}': the skeleton has no bone '{}'", gameObject().name(), name);
}

Transform* Animator::boneOrReport(Skeleton& skeleton, const std::string& name) {
  Transform* bone = skeleton.bone(name);
  if (!bone) reportMissing(name);
  return bone;
}

bool Animator::heldBoundTo(const Skeleton& skeleton) const {
  return heldValid_ && heldSkeleton_ == &skeleton && heldBinding_ == skeleton.binding();
}

void Animator::bindHeld(Skeleton& skeleton) {
  held_.clear();
  for (const auto& [name, bonePose] : to_.bones) {
    // The index is the distance from the start of bones(), so find() has to return an element of
    // that same array. Indices hold only for this binding, which heldBoundTo() checks.
    if (const Skeleton::Bone* bone = skeleton.find(name))
      held_.push_back({static_cast<size_t>(bone - skeleton.bones().data()), bonePose});
    else
      reportMissing(name);
  }
  if (breathing_.enabled) {
    for (const std::string& name : breathing_.bones) {
      const Skeleton::Bone* bone = skeleton.find(name);
      if (!bone) {
        reportMissing(name);
        continue;
      }
      const size_t index = static_cast<size_t>(bone - skeleton.bones().data());
      auto it = std::find_if(held_.begin(), held_.end(), [&](const HeldBone& h) { return h.bone == index; });
      // A breathing bone the pose does not name joins the list with its bind rotation and no
      // position. A name listed twice ends with breaths at 2 and is turned twice, just as
      // breathe() would do.
      if (it == held_.end()) it = held_.insert(held_.end(), {index, BonePose{bone->bindRotation, std::nullopt}});
      ++it->breaths;
    }
  }
  heldSkeleton_ = &skeleton;
  heldBinding_ = skeleton.binding();
  heldValid_ = true;
}

// The same arithmetic as breathe() and write() over a copy of the held pose,
// without looking a bone up by name.
void Animator::writeHeld(Skeleton& skeleton) {
  if (!heldBoundTo(skeleton)) bindHeld(skeleton);
  const Quat breath = breathing_.enabled ? breathing_.rotationAt(breathingPhase_) : Quat::identity();
  const std::vector<Skeleton::Bone>& bones = skeleton.bones();
  for (const HeldBone& h : held_) {
    const Skeleton::Bone& bone = bones[h.bone];
    Quat rotation = h.pose.rotation;
    if (h.breaths > 0) {
      // The breath is given in the skeleton's frame, so it is converted to the frame of the bone's
      // parent and multiplied on the left of the local rotation.
      const Quat turn = skeleton.deltaInParentFrame(bone, breath);
      for (int i = 0; i < h.breaths; ++i) rotation = (turn * rotation).normalized();
    }
    Transform* t = bone.transform.get();
    // The skeleton can still list a bone whose transform is gone; it is reported and the others
    // are still written.
    if (!t) {
      reportMissing(bone.name);
      continue;
    }
    t->setLocalRotation(rotation);
    if (h.pose.position) t->setLocalPosition(*h.pose.position);
  }
}

void Animator::write(const Pose& pose, Skeleton& skeleton) {
  for (const auto& [name, bonePose] : pose.bones) {
    Transform* bone = boneOrReport(skeleton, name);
    if (!bone) continue;
    bone->setLocalRotation(bonePose.rotation);
    // A pose without a position for the bone leaves its current one untouched.
    if (bonePose.position) bone->setLocalPosition(*bonePose.position);
  }
}

void Animator::breathe(Pose& pose, Skeleton& skeleton) {
  const Quat breath = breathing_.rotationAt(breathingPhase_);
  for (const std::string& name : breathing_.bones) {
    const Skeleton::Bone* bind = skeleton.find(name);
    if (!bind) {
      // Called for its error report; the result is not needed.
      boneOrReport(skeleton, name);
      continue;
    }
    // Over the animated rotation, or the bind rotation of a bone the pose
    // leaves alone: never over last frame's breath, which would accumulate.
    const BonePose* posed = pose.find(name);
    const Quat base = posed ? posed->rotation : bind->bindRotation;
    pose.setRotation(name, (skeleton.deltaInParentFrame(name, breath) * base).normalized());
  }
}

}  // namespace rl

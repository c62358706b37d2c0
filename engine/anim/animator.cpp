#include "engine/anim/animator.h"

#include "engine/anim/rig_solver.h"
#include "engine/anim/skeleton.h"
#include "engine/core/game.h"
#include "engine/core/object.h"

namespace rl {

void Animator::setSkeleton(Skeleton& skeleton) { skeleton_ = &skeleton; }

void Animator::onEnable() { rigOf(game()).add(*this); }

void Animator::onDisable() {
  // No solver is made here: a game shutting down without one has nothing to unhook.
  if (RigSolver* rig = game().system<RigSolver>()) rig->remove(*this);
}

float Animator::fadeProgress() const {
  if (fadeSeconds_ <= 0 || fadeElapsed_ >= fadeSeconds_) return 1.f;
  return fadeElapsed_ / fadeSeconds_;
}

Pose Animator::currentPose() const {
  const float t = fadeProgress();
  if (t >= 1.f) return to_;
  Skeleton* skeleton = skeleton_.get();
  if (!skeleton) return t < 0.5f ? from_ : to_;
  return blendPoses(from_, to_, t, *skeleton);
}

void Animator::play(Pose pose, float fadeSeconds) {
  from_ = currentPose();
  to_ = std::move(pose);
  fadeSeconds_ = fadeSeconds > 0 ? fadeSeconds : 0;
  fadeElapsed_ = 0;
}

bool Animator::resolveSkeleton() {
  if (skeleton_) return true;
  GameObject& self = gameObject();
  Skeleton* found = self.getComponent<Skeleton>();
  if (!found) found = self.getComponentInChildren<Skeleton>(true);
  if (!found) found = self.getComponentInParent<Skeleton>(true);
  if (found) {
    skeleton_ = found;
    return true;
  }
  if (!reportedNoSkeleton_) {
    game().log().error("Animator on '{}': no skeleton to animate", self.name());
    reportedNoSkeleton_ = true;
  }
  return false;
}

void Animator::animate(float dt) {
  if (!resolveSkeleton()) return;
  Skeleton& skeleton = *skeleton_;
  fadeElapsed_ += dt;
  breathingPhase_ += dt;
  if (fadeProgress() >= 1.f) from_ = Pose{};
  Pose pose = currentPose();
  if (breathing_.enabled) breathe(pose, skeleton);
  write(pose, skeleton);
}

Transform* Animator::boneOrReport(Skeleton& skeleton, const std::string& name) {
  Transform* bone = skeleton.bone(name);
  if (!bone && reportedMissing_.insert(name).second)
    game().log().error("Animator on '{}': the skeleton has no bone '{}'", gameObject().name(), name);
  return bone;
}

void Animator::write(const Pose& pose, Skeleton& skeleton) {
  for (const auto& [name, bonePose] : pose.bones) {
    Transform* bone = boneOrReport(skeleton, name);
    if (!bone) continue;
    bone->setLocalRotation(bonePose.rotation);
    if (bonePose.position) bone->setLocalPosition(*bonePose.position);
  }
}

void Animator::breathe(Pose& pose, Skeleton& skeleton) {
  const Quat breath = breathing_.rotationAt(breathingPhase_);
  for (const std::string& name : breathing_.bones) {
    const Skeleton::Bone* bind = skeleton.find(name);
    if (!bind) {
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

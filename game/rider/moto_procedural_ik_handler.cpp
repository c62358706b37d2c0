#include "game/rider/moto_procedural_ik_handler.h"

#include <algorithm>

#include "engine/anim/multi_aim_constraint.h"
#include "engine/anim/multi_parent_constraint.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "game/bike/moto_controller.h"
#include "game/rider/moto_anim_controller.h"

namespace rl {

namespace {

float clampTo(float v, Vec2 range) {
  if (v < range.x) return range.x;
  if (v > range.y) return range.y;
  return v;
}

template <class T>
T* componentOn(const Ref<GameObject>& object) {
  return object ? object->getComponent<T>() : nullptr;
}

}  // namespace

void MotoProceduralIKHandler::start() {
  if (Transform* parent = transform().parent()) motoController = parent->gameObject().getComponent<MotoController>();
  motoAnimController = gameObject().getComponent<MotoAnimController>();
  if (motoController) motoController->qzMPIKH = this;
  if (!motoAnimController) return;
  chestRange = componentOn<TwoBoneIKConstraint>(motoAnimController->chestIK);
  hipRange = componentOn<MultiParentConstraint>(motoAnimController->hipIK);
  headRange = componentOn<MultiAimConstraint>(motoAnimController->headIK);
  if (chestRange) chestIKTarget = chestRange->target();
  if (Transform* target = chestIKTarget.get()) {
    chestOffset = target->localPosition();
    initialChestRotationX = target->eulerAngles().x;
  }
}

bool MotoProceduralIKHandler::ready() const {
  if (motoController && motoAnimController && chestRange && hipRange && headRange && chestIKTarget) return true;
  game().log().error("MotoProceduralIKHandler: the rider rig is incomplete on " + gameObject().name());
  return false;
}

void MotoProceduralIKHandler::update() {
  if (!ready()) return;
  fadeConstraints();
  if (isOwner()) {
    publishPoseInputs();
    measurePitch();
    pose({turnAngleX, stuntModeBody, wheelieFactor, impactDirection, -0.25f, -1.f});
  } else {
    pose({turnAngleXNV.value(), stuntModeBodyNV.value(), wheelieFactorNV.value(), impactDirectionNV.value(), -0.35f,
          1.f});
  }
}

void MotoProceduralIKHandler::fadeConstraints() {
  // pickUpSpeed reaches 1 at 5 m/s, so chest and hips settle in as the bike
  // gets going; the head follows the signed forward speed itself.
  const float pickUp = motoController->pickUpSpeed.value();
  chestRange->setWeight(clampTo(pickUp, chestIKRange));
  hipRange->setWeight(clampTo(pickUp, hipIKRange));
  headRange->setWeight(clampTo(motoAnimController->speed.value(), headIKRange));
}

void MotoProceduralIKHandler::publishPoseInputs() {
  // The pitch published is the one measured last frame: remote copies run one
  // frame behind the owner anyway.
  turnAngleXNV.setValue(turnAngleX);
  stuntModeBodyNV.setValue(stuntModeBody);
  wheelieFactorNV.setValue(wheelieFactor);
  impactDirectionNV.setValue(impactDirection);
}

void MotoProceduralIKHandler::measurePitch() {
  const float x = motoController->transform().eulerAngles().x;
  turnAngleX = x > 180 ? x - 360 : x;
}

void MotoProceduralIKHandler::pose(const PoseInputs& in) {
  const bool onWheelie = isOnWheelie.value();
  const float r = onWheelie ? 0.f : rotationOffset.x;
  const float lean = motoController->customLeanAxis.value();
  const float sideways = onWheelie ? wheelieSideways(leanSidewaysAngle.value()) : leanSidewaysAngle.value();
  const float forward = onWheelie ? wheelieForward(leanFowardAngle.value(), in.pitch) : leanFowardAngle.value();
  placeChestTarget(in, r, lean, sideways);
  turnRiderNode(r, forward, sideways);
  slideAlongSeat(onWheelie);
}

// Leaning forward against the raised nose by the whole forward lean would put
// the rider's chest over the bars; he leans only as far as keeps him
// kWheelieLeanBack behind the vertical, so he reads as leaning back with his
// arms stretched to the bars. The forward lean still bounds it, so entering
// the wheelie stays as smooth as the lean.
float MotoProceduralIKHandler::wheelieForward(float forwardLean, float bikePitch) {
  const float noseUp = -bikePitch;
  return std::min(forwardLean, std::max(0.f, noseUp - kWheelieLeanBack));
}

// The whole sideways lean on a wheelie (35 degrees) tips the chest so far that
// the torso folds over and the head hangs beside the bike: a wheelie leans the
// rider a third of it.
float MotoProceduralIKHandler::wheelieSideways(float sidewaysLean) { return sidewaysLean * kWheelieSidewaysShare; }

void MotoProceduralIKHandler::placeChestTarget(const PoseInputs& in, float r, float lean, float sideways) {
  const Vec3 p{chestOffset.x + in.sidewaysShift * lean + 0.05f * in.impact.x, chestOffset.y + in.height + 0.05f * in.impact.y,
               chestOffset.z + 0.05f * in.impact.z};
  // Only |p| survives: the target rides a sphere around its parent's origin,
  // tipped forward by r and sideways by the lean.
  Transform& target = *chestIKTarget;
  target.setLocalPosition(Quat::fromEuler(r, 0, sideways) * Vec3::up() * p.length());
  const float yaw = motoController->transform().eulerAngles().y;
  const Quat computed =
      Quat::fromEuler(initialChestRotationX + in.pitch, yaw - 0.1f * lean + in.yawSign * sideways, 0.5f * lean + sideways);
  target.setRotation(lerp(computed, target.rotation(), in.blend));
}

void MotoProceduralIKHandler::turnRiderNode(float r, float forward, float sideways) {
  transform().setLocalRotation(Quat::fromEuler(forward + r, 0, sideways / 3));
}

void MotoProceduralIKHandler::slideAlongSeat(bool onWheelie) {
  const float seat = onWheelie ? MaxMin.x : MaxMin.y;
  Vec3 local = transform().localPosition();
  local.z += (-seat - local.z) * 5 * game().time().deltaTime();
  transform().setLocalPosition(local);
}

}  // namespace rl

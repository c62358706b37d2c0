/*
 * Sets up or locks the suspension joints, then shares their movement over the network and animates
 * the drawn parts. start() records the rest pose that the later steps measure from or build on, so
 * it must run before a tick or update(). On the owner, ticks turn the pose into two numbers;
 * elsewhere update() turns those numbers back into a pose.
 */
#include "game/bike/moto_suspension_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/math/scalar.h"
#include "engine/net/network_manager.h"
#include "engine/physics/configurable_joint.h"
#include "game/bike/moto_controller.h"

namespace rl {

namespace {

ConfigurableJoint* jointOf(const Ref<GameObject>& object) {
  GameObject* o = object.get();
  return o ? o->getComponent<ConfigurableJoint>() : nullptr;
}

/// Angle in degrees between two rotations, from their 4-component dot product.
float angleBetweenRotations(Quat a, Quat b) {
  // The dot product is the cosine of half the angle. q and -q are the same rotation, hence the
  // absolute value, and the cap keeps rounding from pushing acos out of its domain. A dot of 0.5
  // gives 2 × 60 = 120 degrees.
  const float d = std::min(std::fabs(dot(a, b)), 1.f);
  // Angles under about 0.16 degrees read as 0.
  return d > 0.999999f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}

}  // namespace

void MotoSuspensionManager::start() {
  if (NetworkManager* net = networkManager()) {
    tickSource_ = net;
    // The callback captures this, so its id is kept for onDestroy() to disconnect it.
    tickConnection_ = net->onNetworkTick.connect([this] { onNetworkTick(); });
  }
  motoController = gameObject().getComponent<MotoController>();
  // The joints see enable only here; update() reads it again every frame, but just for the drawn
  // parts.
  if (enable) setUpJoints();
  else lockJoints();
  if (GameObject* s = spring.get()) restSpringScale_ = s->transform().localScale();
  restSliderPosition_ = fSuspension->transform().localPosition();
  restArmRotation_ = rSuspension->transform().localRotation();
}

void MotoSuspensionManager::onDestroy() {
  if (NetworkManager* net = tickSource_.get()) net->onNetworkTick.disconnect(tickConnection_);
}

void MotoSuspensionManager::setUpJoints() {
  if (ConfigurableJoint* front = jointOf(fSuspension)) {
    front->setYMotion(ConfigurableJointMotion::Limited);
    front->setLinearLimit({.limit = 0.01f, .bounciness = 0, .contactDistance = 0});
    front->setLinearLimitSpring({.spring = 10000, .damper = 500});
    front->setYDrive({.positionSpring = frontSpring, .positionDamper = frontDamper, .maximumForce = INFINITY,
                      .useAcceleration = false});
  }
  if (ConfigurableJoint* arm = jointOf(rSuspension)) {
    arm->setAngularXMotion(ConfigurableJointMotion::Free);
    arm->setAngularXDrive({.positionSpring = rearSpring, .positionDamper = rearDamper, .maximumForce = INFINITY,
                           .useAcceleration = false});
  }
}

void MotoSuspensionManager::lockJoints() {
  if (ConfigurableJoint* front = jointOf(fSuspension)) front->setYMotion(ConfigurableJointMotion::Locked);
  if (ConfigurableJoint* arm = jointOf(rSuspension)) arm->setAngularXMotion(ConfigurableJointMotion::Locked);
}

void MotoSuspensionManager::onNetworkTick() {
  if (!isOwner()) return;
  fSuspensionElevation.setValue(distance(fSuspension->transform().localPosition(), restSliderPosition_));
  rSuspensionAngle.setValue(angleBetweenRotations(restArmRotation_, rSuspension->transform().localRotation()));
}

void MotoSuspensionManager::ReturnToRest() {
  fSuspension->transform().setLocalPosition(restSliderPosition_);
  rSuspension->transform().setLocalRotation(restArmRotation_);
}

void MotoSuspensionManager::update() {
  if (enable) {
    followHandlebar();
    squashSpring();
  }
  // Runs after squashSpring(), which on a remote copy therefore reads the arm as an earlier frame
  // placed it.
  if (!isOwner()) placeFromPublishedValues();
}

void MotoSuspensionManager::followHandlebar() {
  GameObject* fork = frontSuspensionMesh.get();
  MotoController* controller = motoController.get();
  if (!fork || !controller) return;
  fork->transform().setRotation(controller->motoGeometry.handles->transform().rotation());
}

void MotoSuspensionManager::squashSpring() {
  GameObject* s = spring.get();
  GameObject* arm = rSuspension.get();
  if (!s || !arm) return;
  // Only a swing arm tilted nose-down by less than 20 degrees squashes the
  // spring; outside that range the spring keeps its last scale.
  const float pitch = arm->transform().eulerAngles().x;
  if (pitch <= 0 || pitch >= 20) return;
  const float squash = std::clamp(pitch / 20.f, 0.f, 1.f);
  // Subtracts from the rest scale, so the squash does not build up over frames: a pitch of 10
  // takes off 0.5, turning a rest y of 1 into 0.5.
  s->transform().setLocalScale({restSpringScale_.x, restSpringScale_.y - squash, restSpringScale_.z});
}

void MotoSuspensionManager::placeFromPublishedValues() {
  // Multiplying on the right turns the arm about its own x axis, starting from rest.
  rSuspension->transform().setLocalRotation(restArmRotation_ *
                                            Quat::angleAxis(rSuspensionAngle.value(), Vec3::right()));
  fSuspension->transform().setLocalPosition(restSliderPosition_ + fSuspensionDirection * fSuspensionElevation.value());
}

}  // namespace rl

// MotoController's physics step. The owner copy drives the bike; a remote copy
// only mirrors what the owner publishes. The owner's steps run in a fixed
// order: several read what an earlier step of the same physics step wrote
// (the speed, the gear ratio, the lean), and some read what a step wrote the
// physics step before (the handlebar, the gear ratio of the centre of mass).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/scalar.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/bike/ground_surface.h"
#include "game/bike/moto_controller.h"

namespace rl {

namespace {

/// Turns `t` about its own position and its own right axis (its left one when `reversed`), by
/// `degrees`. Its world rotation is worked out once for the axis and the turn: each reading
/// walks the chain of parents.
void spinAboutRight(Transform& t, float degrees, bool reversed = false) {
  const Quat now = t.rotation();
  const Vec3 right = now * Vec3::right();
  t.setRotation((Quat::angleAxis(degrees, reversed ? -right : right) * now).normalized());
}

Transform* firstChild(Transform& t) { return t.childCount() > 0 ? t.child(0) : nullptr; }

}  // namespace

// ---- every copy ---------------------------------------------------------------------------------

void MotoController::spinFrontVisualWheel(float dt) {
  Transform* spinning = firstChild(motoGeometry.fVisualWheel->transform());
  if (!spinning) return;
  spinAboutRight(*spinning, deltaAngularVelocity.value() * kRad2Deg * dt);
}

// ---- owner copy ---------------------------------------------------------------------------------

void MotoController::ownerStep(float dt) {
  const float raw = rawCustomAccelerationAxis.value();
  turnPedals(raw, dt);
  steerFrontWheel();
  if (motoGeometry.hasSecondaryFrontWheel()) steerSecondaryFrontWheel();
  const float speed = rb->velocity().length();
  showSpeed(speed);
  placeCenterOfMass(raw);
  shiftGears(speed);
  drive(raw, speed);
  pickUpSpeed.setValue(std::min(speed * 0.2f, 1.f));
  turnHandlebar(speed);
  if (motoGeometry.hasSecondaryFrontWheel()) placeSecondaryVisualWheel();
  lean(speed);
  applyFrictionMaterials();
  gripSideways(*fWheelRb, wheelFrictionSettings.fFriction);
  gripSideways(*rWheelRb, wheelFrictionSettings.rFriction);
  if (RigidBody* second = secondaryFWheelRb.get()) gripSideways(*second, wheelFrictionSettings.fFriction);
  probeAir(raw);
  holdAttitude(dt);
  driveWheelie();
  publishWheelSpin();
  stepClock_ += dt;
}

void MotoController::turnPedals(float raw, float dt) {
  GameObject* pedals = motoGeometry.Pedals.get();
  if (raw <= 0 || !pedals) return;
  Transform& t = pedals->transform();
  spinAboutRight(t, deltaAngularVelocity.value() * kRad2Deg * motoGeometry.pedalSpeed * dt, /*reversed=*/true);
}

void MotoController::steerFrontWheel() {
  // Re-setting the axis makes the joint take the wheel's new rotation as its
  // reference: that is what turns the wheel's rolling axis. The handlebar
  // rotation is the one the previous step set.
  fWheelRb->setRotation(motoGeometry.handles->transform().rotation());
  fPhysicsWheelConfigJoint->setAxis({1, 0, 0});
}

void MotoController::steerSecondaryFrontWheel() {
  const Vec3 body = rb->rotation().eulerAngles();
  const float steer = customSteerAxis * steerAngle.evaluate(rb->velocity().length());
  secondaryFWheelRb->setRotation(Quat::fromEuler(body.x, body.y + steer, 0));
  secondaryFPhysicsWheelConfigJoint->setAxis({1, 0, 0});
}

void MotoController::showSpeed(float speed) {
  Text* readout = painel.get();
  if (!readout) return;
  // nearbyint rounds halves to the even neighbour under the default rounding mode.
  readout->text = std::to_string(static_cast<long>(std::nearbyint(speed * 3.6f)));
}

void MotoController::placeCenterOfMass(float raw) {
  Vec3 centre;
  if (stuntMode) {
    centre = gameObject().getComponent<BoxCollider>()->center();
  } else {
    // Driving straight moves the centre forward: by 1 at the bottom of a gear
    // band, by 0.5 at its top (the previous step's ratio). Any steer removes it.
    const float m = raw > 0 && customSteerAxis == 0 ? 0.5f - (engineSettings.gearRatio - 1) * 0.5f : 0.f;
    centre = centerOfMassOffset + Vec3{0, 0, m};
  }
  if (rb->centerOfMass() != centre) rb->setCenterOfMass(centre);
}

void MotoController::shiftGears(float speed) {
  endGearChangeWhenDue();
  // The band change is seen against the previous step's band, before this step's is computed.
  if (currGear != prevGear) GearChange(0.15f);
  prevGear = currGear;

  const int gears = engineSettings.numOfGears;
  assert(gears >= 1 && "a bike needs at least one gear");
  const float r = (speed + static_cast<float>(gears)) / static_cast<float>(gears);
  currGear = std::clamp(static_cast<int>(std::floor(r)), 0, gears);
  if (changeGear) engineSettings.currentGear = currGear;
  engineSettings.gearRatio = std::clamp(r - static_cast<float>(currGear), 0.f, 1.f);
}

void MotoController::drive(float raw, float speed) {
  const float throttle = customAccelerationAxis;
  const Transform& body = transform();
  const Curve& push = engineSettings.accelerationCurve;
  // The body's origin lies on the ground between the wheels, so a wheelie
  // past about 35 degrees lifts it further than the air probe allows: a bike
  // on its rear wheel is still on the ground for the pushes.
  const bool onTheGround = !isAirborne || isOnWheelie;
  if (raw > 0) {
    // No drive torque while a gear change holds currentGear at 0.
    const float gear = static_cast<float>(std::clamp(engineSettings.currentGear, 0, 1));
    rWheelRb->addTorque(body.right() * engineSettings.torque * throttle * gear, ForceMode::Force);
    if (onTheGround) rb->addForce(body.forward() * push.evaluate(engineSettings.gearRatio), ForceMode::Force);
  }
  if (speed < engineSettings.reversingSpeed && raw < 0 && onTheGround)
    rb->addForce(-body.forward() * push.evaluate(throttle) * 0.5f, ForceMode::Force);
  isReversing = body.inverseTransformDirection(rb->velocity()).z < -5;
  if (raw < 0 && !isReversing && onTheGround)
    rb->addForce(-body.forward() * push.evaluate(throttle) * 2.f, ForceMode::Force);
}

void MotoController::turnHandlebar(float speed) {
  if (disableHandles) return;
  // On a wheelie the bar turns the other way: the rider counter-steers the lifted wheel.
  const float a = isOnWheelie ? -customSteerAxis : customSteerAxis;
  motoGeometry.handles->transform().setLocalRotation(Quat::angleAxis(a * steerAngle.evaluate(speed), RotationAxis));
}

void MotoController::placeSecondaryVisualWheel() {
  // The drawn wheel follows its body and shows the body's steered heading;
  // its spinning part turns with the rear wheel's published spin, like the
  // main front wheel.
  Transform& drawn = motoGeometry.secondaryFVisualWheel->transform();
  drawn.setPositionAndRotation(secondaryFWheelRb->position(), motoGeometry.handles->transform().rotation());
  if (Transform* spinning = firstChild(drawn))
    spinAboutRight(*spinning, deltaAngularVelocity.value() * kRad2Deg * game().time().fixedDeltaTime());
}

void MotoController::lean(float speed) {
  // Full lean from 10 m/s; none at rest whatever the input.
  const float k = std::min(speed * 0.1f, 1.f);
  turnLeanAmount = -leanCurve.evaluate(customLeanAxis.value()) * k;
}

void MotoController::applyFrictionMaterials() {
  // Every step, so edited friction pairs take effect at once.
  if (PhysicMaterial* front = wheelFrictionSettings.fPhysicMaterial.get()) {
    front->staticFriction = wheelFrictionSettings.fFriction.x;
    front->dynamicFriction = wheelFrictionSettings.fFriction.y;
  }
  if (PhysicMaterial* rear = wheelFrictionSettings.rPhysicMaterial.get()) {
    rear->staticFriction = wheelFrictionSettings.rFriction.x;
    rear->dynamicFriction = wheelFrictionSettings.rFriction.y;
  }
}

void MotoController::gripSideways(RigidBody& wheel, Vec2 friction) {
  // A grounded wheel keeps 1 / (static + dynamic) of its sliding along the
  // axle: a pair summing to 1 or less leaves it, a pair summing to 2 halves it.
  constexpr float kGroundedDistance = 0.5f;
  // The probe reaches no further than a grounded wheel's ground: a longer ray costs more and
  // finds nothing the grip acts on.
  if (!physics().raycast(wheel.position(), Vec3::down(), hit, kGroundedDistance) ||
      hit.distance >= kGroundedDistance)
    return;
  const Quat frame = wheel.rotation();
  Vec3 local = frame.inverse() * wheel.velocity();
  const float sum = friction.x + friction.y;
  local.x *= sum > 0 ? std::clamp(1.f / sum, 0.f, 1.f) : 1.f;
  wheel.setVelocity(frame * local);
  rollOn(hit);
}

void MotoController::rollOn(const RaycastHit& ground) {
  // Each grounded wheel carries its share of the surface's hold on the bike.
  const GroundSurface* surface = ground.collider ? ground.collider->gameObject().getComponent<GroundSurface>() : nullptr;
  if (!surface || surface->rollingResistance <= 0) return;
  const Vec3 v = rb->velocity();
  const Vec3 along{v.x, 0, v.z};
  const float speed = along.length();
  if (speed < 1e-3f) return;
  // Fades out below 0.5 m/s so that a bike at rest is not pushed back and forth.
  constexpr float kGravity = 9.81f, kFadeSpeed = 0.5f;
  const float wheels = motoGeometry.hasSecondaryFrontWheel() ? 3.f : 2.f;
  const float a = surface->rollingResistance * kGravity / wheels * std::min(speed / kFadeSpeed, 1.f);
  rb->addForce(along * (-a / speed), ForceMode::Acceleration);
}

void MotoController::probeAir(float raw) {
  // From one metre above the body's origin, so a body resting on the ground still hits. Only
  // the heights below both thresholds are told apart: a first, short probe settles a bike on
  // the ground; only a bike higher up probes all the way down (nothing below at all leaves the
  // state as it was).
  constexpr float kAirborneHeight = 1.5f;
  const Vec3 origin = rb->position() + Vec3::up();
  const float near = std::max(kAirborneHeight, airTimeSettings.heightThreshold) + 0.5f;
  if (!physics().raycast(origin, Vec3::down(), hit, near) && !physics().raycast(origin, Vec3::down(), hit)) return;
  isAirborne = hit.distance > kAirborneHeight;
  if (hit.distance > airTimeSettings.heightThreshold && airTimeSettings.freestyle) {
    stuntMode = true;
    // Throttle pitches the nose up, brake pitches it down.
    rb->addTorque(transform().right() * raw * -3.f * airTimeSettings.airTimeRotationSensitivity, ForceMode::Impulse);
  } else {
    stuntMode = false;
  }
}

void MotoController::holdAttitude(float dt) {
  // The yaw is never imposed: turning comes from the steered front wheel and the tyre grip.
  const float roll = turnLeanAmount + GroundConformity(groundConformity);
  const Quat current = rb->rotation();
  const Vec3 e = current.eulerAngles();
  if (!airTimeSettings.freestyle) {
    rb->setRotation(Quat::fromEuler(e.x, e.y, roll));
  } else if (!stuntMode) {
    const float snap = airTimeSettings.groundSnapSensitivity;
    if (isAirborne) rb->setRotation(lerp(current, Quat::fromEuler(0, e.y, roll), dt * snap));
    else rb->setRotation(lerp(current, Quat::fromEuler(e.x, e.y, roll), dt * 10 * snap));
  }
}

void MotoController::driveWheelie() {
  // Pitch: the angle between the body's forward axis and the forward of its heading alone.
  const Vec3 forward = rb->rotation() * Vec3::forward();
  const Vec3 heading = Quat::fromEuler(0, rb->rotation().eulerAngles().y, 0) * Vec3::forward();
  const float p = forward.length() * heading.length() < 1e-15f ? 0.f : angleBetween(forward, heading);

  const float throttle = customAccelerationAxis;
  const QZCONFIG& q = qzCONFIG;
  if (throttle < 0) manterGrau = false;
  if (wheelieInput && p >= AngleLimit - 10) manterGrau = false;
  if (manterGrau) {
    if (p < AngleLimit) {
      rb->setAngularDrag(q.WheelieDrag);
      rb->addRelativeTorque({-5 * q.WheelieMultiplier, 0, 0}, ForceMode::Acceleration);
    }
    return;
  }
  if (p >= AngleLimit) return;  // past the limit: no wheelie torque, the drag keeps its last value
  if (throttle > 0 && wheelieInput) {
    rb->setAngularDrag(q.WheelieDrag);
    rb->addRelativeTorque({-5 * throttle * q.WheelieMultiplier, 0, 0}, ForceMode::Acceleration);
  } else {
    rb->setAngularDrag(2);
  }
  if (isOnWheelie) {
    rb->addRelativeTorque({0, customSteerAxis * q.wheelieAngularMultiplier, 0}, ForceMode::Acceleration);
    if (throttle < 0) rb->addRelativeTorque({throttle * -5 * q.WheelieBrakeForce, 0, 0}, ForceMode::Acceleration);
  }
}

void MotoController::publishWheelSpin() {
  const Vec3 spin = rWheelRb->rotation().inverse() * rWheelRb->angularVelocity();
  deltaAngularVelocity.setValue(spin.x);
}

// ---- remote copy --------------------------------------------------------------------------------

void MotoController::remoteStep(float dt) {
  showNameOnPlate();
  spinRearVisualWheel(dt);
  turnPedals(rawCustomAccelerationAxis.value(), dt);
}

void MotoController::showNameOnPlate() {
  GameObject* plate = NamePlate.get();
  Transform* body = plate ? firstChild(plate->transform()) : nullptr;
  Transform* label = body ? firstChild(*body) : nullptr;
  if (Text* text = label ? label->gameObject().getComponent<Text>() : nullptr) text->text = playerName.value().str();
}

void MotoController::spinRearVisualWheel(float dt) {
  Transform& t = motoGeometry.rVisualWheel->transform();
  spinAboutRight(t, deltaAngularVelocity.value() * kRad2Deg * dt, /*reversed=*/true);
}

}  // namespace rl

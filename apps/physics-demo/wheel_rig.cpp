#include "apps/physics-demo/wheel_rig.h"

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/sphere_collider.h"

namespace rl {
namespace {

RigidBody& wheel(Game& game, const std::string& name, Vec3 at, const WheelRigShape& shape, RigidBody& body) {
  GameObject& o = game.create(name);
  o.transform().setPosition(at);
  o.addComponent<SphereCollider>().setRadius(shape.wheelRadius);
  RigidBody& rb = o.addComponent<RigidBody>();
  rb.setMass(shape.wheelMass);
  rb.setAngularDrag(shape.wheelDrag);
  rb.setMaxAngularVelocity(INFINITY);
  // Held to the body at its own centre; only the turn about the axle (joint x) is free.
  auto& joint = o.addComponent<ConfigurableJoint>();
  joint.setConnectedBody(&body);
  joint.setAxis(Vec3::right());
  joint.setXMotion(ConfigurableJointMotion::Locked);
  joint.setYMotion(ConfigurableJointMotion::Locked);
  joint.setZMotion(ConfigurableJointMotion::Locked);
  joint.setAngularYMotion(ConfigurableJointMotion::Locked);
  joint.setAngularZMotion(ConfigurableJointMotion::Locked);
  return rb;
}

}  // namespace

WheelRig buildWheelRig(Game& game, Vec3 axle, const WheelRigShape& shape) {
  GameObject& o = game.create("rig body");
  o.transform().setPosition(axle);
  o.addComponent<BoxCollider>().setSize(shape.bodySize);
  RigidBody& body = o.addComponent<RigidBody>();
  body.setMass(shape.bodyMass);
  body.setAngularDrag(shape.bodySwayDrag);
  // A little above the ground, below the axle: a pendulum between the wheels.
  body.setCenterOfMass({0, 0.1f - shape.wheelRadius, 0});
  const Vec3 half{shape.track / 2, 0, 0};
  WheelRig rig;
  rig.body = &body;
  rig.leftWheel = &wheel(game, "left wheel", axle - half, shape, body);
  rig.rightWheel = &wheel(game, "right wheel", axle + half, shape, body);
  return rig;
}

}  // namespace rl

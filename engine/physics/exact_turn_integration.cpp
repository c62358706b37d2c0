// The turn of fast-spinning bodies, integrated exactly.
//
// Bullet builds a body's turn over one sub-step from its angular velocity, but
// above pi/4 rad in that sub-step it cuts the angle it builds the turn from
// (while keeping the angular velocity): a wheel at 170 rad/s turns as 168 at
// 4 sub-steps of 0.005 s, one at 300 rad/s as 264, and at one step of 0.02 s
// 150 rad/s turn as 101. Bullet integrates every body as before (positions,
// continuous collision, the hit fraction); then each body that turned faster
// than the cap gets the exact turn about its angular velocity. A body stopped
// by continuous collision keeps Bullet's pose: Bullet has already cut its
// motion short there.
#include <cmath>

#include "engine/physics/bullet_world.h"

namespace rl {

namespace {

/// Bullet's largest turn per integration step that it builds exactly, rad.
constexpr btScalar kExactTurnLimit = SIMD_PI / 4;

}  // namespace

void BulletWorld::Dynamics::integrateTransforms(btScalar timeStep) {
  fastTurns_.resizeNoInitialize(0);  // keeps the capacity
  const btScalar limit = kExactTurnLimit / timeStep;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
    if (body->getAngularVelocity().length2() <= limit * limit) continue;
    fastTurns_.push_back(FastTurn{body, body->getWorldTransform().getRotation()});
  }
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
  for (int i = 0; i < fastTurns_.size(); ++i) {
    const FastTurn& fast = fastTurns_[i];
    btRigidBody& body = *fast.body;
    if (body.getHitFraction() < 1) continue;
    const btVector3 w = body.getAngularVelocity();
    const btScalar speed = w.length();
    btTransform pose = body.getWorldTransform();
    pose.setRotation((btQuaternion(w / speed, speed * timeStep) * fast.before).normalized());
    body.proceedToTransform(pose);
  }
}

}  // namespace rl

/*
 * Feeds a ConfigurableJoint's spring drives and soft linear limits to Bullet's solver as rows of a
 * custom constraint. configure has to supply the frames and the sub-step length first; getInfo1
 * then rebuilds rows_ from the bodies' current state and getInfo2 copies them out. Each row folds
 * spring and damper into one target speed and one softness, which makes the spring implicit in the
 * sub-step; soften builds that softness into the solver's row. Row speeds are those of B relative
 * to A.
 */
#include "engine/physics/drive_constraint.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/math/scalar.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/configurable_joint.h"

namespace rl {
namespace {

// Rotation vector (axis × angle in radians) of a rotation, taking the shorter way.
btVector3 rotationVector(btQuaternion q) {
  // q and -q are the same rotation; a negative w means a turn of over 180 degrees, so 270 about x
  // becomes -90.
  if (q.w() < 0) q = -q;
  const btVector3 v(q.x(), q.y(), q.z());
  const float s = v.length();
  if (s < 1e-7f) return v * 2.f;
  return v * (2.f * std::atan2(s, q.w()) / s);
}

// Turn about x in the swing-twist split q = swing · twist, in (−pi, pi].
float twistAngle(const btQuaternion& q) { return wrapAngle180(2.f * std::atan2(q.x(), q.w()) * kRad2Deg) * kDeg2Rad; }

btQuaternion swingPart(const btQuaternion& q) {
  const float t = twistAngle(q);
  return q * btQuaternion(btVector3(1, 0, 0), -t);
}

}  // namespace

DriveConstraint::DriveConstraint(btRigidBody& a, btRigidBody& b, const ConfigurableJoint& joint)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), joint_(joint) {
  setUserConstraintType(kUserType);
}

void DriveConstraint::soften(btSolverConstraint& row) {
  // m_cfm holds 1/(h·(h·k + c)); with the row's effective mass m the softness is s = m·cfm.
  // Effective mass m/(1+s), right-hand side /(1+s), and the share s/(1+s) of the accumulated
  // impulse fed back: λ = m·(target − u)/(1 + s) is then a fixed point that one pass reaches.
  const btScalar s = row.m_jacDiagABInv * row.m_cfm;
  // s has to be taken before this line changes the mass, and a row may be softened only once. Mass
  // 2 with m_cfm 0.5 gives s = 1, so mass 1, half the right-hand side and m_cfm 0.5.
  row.m_jacDiagABInv /= 1 + s;
  row.m_rhs /= 1 + s;
  row.m_cfm = s / (1 + s);
}

void DriveConstraint::configure(const btTransform& frameInA, const btTransform& frameInB, float h) {
  frameInA_ = frameInA;
  frameInB_ = frameInB;
  h_ = h;
}

// Bullet sizes its rows by this count before it calls getInfo2, which copies what was collected
// here.
void DriveConstraint::getInfo1(btConstraintInfo1* info) {
  collectRows();
  info->m_numConstraintRows = rowCount_;
  info->nub = 0;
}

void DriveConstraint::getInfo2(btConstraintInfo2* info) {
  for (int r = 0; r < rowCount_; ++r) {
    const Row& row = rows_[r];
    const int s = r * info->rowskip;
    for (int k = 0; k < 3; ++k) {
      if (row.angular) {
        info->m_J1angularAxis[s + k] = -row.axis[k];
        info->m_J2angularAxis[s + k] = row.axis[k];
      } else {
        info->m_J1linearAxis[s + k] = -row.axis[k];
        info->m_J2linearAxis[s + k] = row.axis[k];
        info->m_J1angularAxis[s + k] = -row.armA[k];
        info->m_J2angularAxis[s + k] = row.armB[k];
      }
    }
    info->m_constraintError[s] = row.target;
    info->cfm[s] = row.cfm;
    info->m_lowerLimit[s] = row.lower;
    info->m_upperLimit[s] = row.upper;
  }
}

bool DriveConstraint::isPulling() {
  collectRows();
  return pulling_;
}

// Yields at most nine rows: a drive and one side of the limit for each linear axis, and three
// angular ones.
void DriveConstraint::collectRows() {
  rowCount_ = 0;
  pulling_ = false;
  const btTransform frameA = m_rbA.getCenterOfMassTransform() * frameInA_;
  const btTransform frameB = m_rbB.getCenterOfMassTransform() * frameInB_;
  addLinearRows(frameA, frameB);
  addAngularRows(frameA, frameB);
}

void DriveConstraint::addLinearRows(const btTransform& frameA, const btTransform& frameB) {
  const btVector3 rA = frameA.getOrigin() - m_rbA.getCenterOfMassPosition();
  const btVector3 rB = frameB.getOrigin() - m_rbB.getCenterOfMassPosition();
  const btVector3 offset = frameB.getOrigin() - frameA.getOrigin();
  // x below is measured as B relative to A, so the joint's targets change sign when its bodies are
  // swapped.
  const float sign = joint_.swapBodies_ ? -1.f : 1.f;
  for (int i = 0; i < 3; ++i) {
    const ConfigurableJointMotion motion = joint_.motion_[i];
    if (motion == ConfigurableJointMotion::Locked) continue;
    const btVector3 axis = frameA.getBasis().getColumn(i);
    const float x = offset.dot(axis);
    const JointDrive& drive = joint_.linearDrive_[i];
    if (isDriving(drive))
      addRow(false, axis, rA, rB, x - sign * joint_.targetPosition_[i], sign * joint_.targetVelocity_[i],
             drive.positionSpring, drive.positionDamper, drive.maximumForce, drive.useAcceleration, Bound::Both);
    const SoftJointLimitSpring& soft = joint_.linearLimitSpring_;
    if (motion != ConfigurableJointMotion::Limited || soft.spring <= 0) continue;
    const float limit = joint_.linearLimit_.limit;
    // Beyond the limit the spring may only push back inwards: at limit 0.5 and x = 0.6 the error
    // is 0.1 and no positive impulse is allowed, so the damper cannot hold B outside.
    if (x > limit)
      addRow(false, axis, rA, rB, x - limit, 0, soft.spring, soft.damper, INFINITY, false, Bound::AtMostZero);
    else if (x < -limit)
      addRow(false, axis, rA, rB, x + limit, 0, soft.spring, soft.damper, INFINITY, false, Bound::AtLeastZero);
  }
}

void DriveConstraint::addAngularRows(const btTransform& frameA, const btTransform& frameB) {
  const ConfigurableJointMotion* motion = joint_.motion_ + 3;
  const bool free[3] = {motion[0] != ConfigurableJointMotion::Locked, motion[1] != ConfigurableJointMotion::Locked,
                        motion[2] != ConfigurableJointMotion::Locked};
  if (!free[0] && !free[1] && !free[2]) return;
  const btVector3 none(0, 0, 0);
  const btQuaternion relative = frameA.getRotation().inverse() * frameB.getRotation();
  // The drive's convention: unswapped, the body turns to the inverse of targetRotation.
  const btQuaternion target = joint_.swapBodies_ ? toBt(joint_.targetRotation_) : toBt(joint_.targetRotation_).inverse();
  const Vec3 velocity = joint_.swapBodies_ ? joint_.targetAngularVelocity_ : -joint_.targetAngularVelocity_;
  const btMatrix3x3& axes = frameA.getBasis();

  if (joint_.rotationDriveMode_ == RotationDriveMode::Slerp) {
    const JointDrive& drive = joint_.slerpDrive_;
    if (!isDriving(drive)) return;
    // The turn from target to relative, expressed in frame A, so component i belongs to A's axis
    // i. Slerp drives all three axes as soon as one is free.
    const btVector3 error = rotationVector(relative * target.inverse());
    for (int i = 0; i < 3; ++i)
      addRow(true, axes.getColumn(i), none, none, error[i], velocity[i], drive.positionSpring, drive.positionDamper,
             drive.maximumForce, drive.useAcceleration, Bound::Both);
    return;
  }
  const JointDrive& twist = joint_.angularXDrive_;
  // Wrapped so that the drive takes the short way: 170 minus -170 degrees is 340, which becomes
  // -20.
  if (free[0] && isDriving(twist))
    addRow(true, axes.getColumn(0), none, none, wrapAngle180((twistAngle(relative) - twistAngle(target)) * kRad2Deg) * kDeg2Rad,
           velocity.x, twist.positionSpring, twist.positionDamper, twist.maximumForce, twist.useAcceleration, Bound::Both);
  const JointDrive& swing = joint_.angularYZDrive_;
  if (!isDriving(swing) || (!free[1] && !free[2])) return;
  // Twist is taken out of both rotations first, as the twist drive handles it; the x component of
  // the error is not used.
  const btVector3 error = rotationVector(swingPart(relative) * swingPart(target).inverse());
  for (int i = 1; i < 3; ++i)
    if (free[i])
      addRow(true, axes.getColumn(i), none, none, error[i], velocity[i], swing.positionSpring, swing.positionDamper,
             swing.maximumForce, swing.useAcceleration, Bound::Both);
}

bool DriveConstraint::movesTowardsTarget(const Row& row, float squaredFrequency) const {
  constexpr float kCrawl = 1e-3f;    // m/s or rad/s
  constexpr float kSettled = 1e-3f;  // m or rad
  // A drive swinging within kSettled of where it rests moves at most kSettled·ω (ω its natural
  // frequency along the row): slower relative motion is a jolt about that rest (a bike lying
  // still, nudged), not progress towards the target.
  if (std::abs(row.target) <= kCrawl) return false;
  // At a squared frequency of 100 the bar is 0.001 * 10 = 0.01, so a speed of 0.005 does not
  // count.
  const float jolt = std::max(kCrawl, kSettled * std::sqrt(squaredFrequency));
  return std::abs(relativeSpeed(row)) > jolt;
}

// Has to keep the signs of the Jacobian in getInfo2. For a linear row, the arm (anchor offset
// cross axis) dotted with the angular velocity gives the anchor's speed along the axis due to
// turning.
float DriveConstraint::relativeSpeed(const Row& row) const {
  const btVector3& turnA = row.angular ? row.axis : row.armA;
  const btVector3& turnB = row.angular ? row.axis : row.armB;
  float speed = turnB.dot(m_rbB.getAngularVelocity()) - turnA.dot(m_rbA.getAngularVelocity());
  if (!row.angular) speed += row.axis.dot(m_rbB.getLinearVelocity() - m_rbA.getLinearVelocity());
  return speed;
}

void DriveConstraint::addRow(bool angular, const btVector3& axis, const btVector3& rA, const btVector3& rB,
                             float error, float targetVelocity, float spring, float damper, float maximumForce,
                             bool useAcceleration, Bound bound) {
  Row row;
  row.axis = axis;
  row.angular = angular;
  row.armA = angular ? btVector3(0, 0, 0) : rA.cross(axis);
  row.armB = angular ? btVector3(0, 0, 0) : rB.cross(axis);
  const btVector3& turnA = angular ? axis : row.armA;
  const btVector3& turnB = angular ? axis : row.armB;
  float inverseMass = turnA.dot(m_rbA.getInvInertiaTensorWorld() * turnA) +
                      turnB.dot(m_rbB.getInvInertiaTensorWorld() * turnB);
  if (!angular) inverseMass += m_rbA.getInvMass() + m_rbB.getInvMass();
  if (inverseMass < 1e-12f) return;  // both ends immovable along this row
  const float mass = 1.f / inverseMass;
  // Scaling by the effective mass makes the acceleration per unit of error the same for light and
  // heavy bodies.
  if (useAcceleration) {
    spring *= mass;
    damper *= mass;
  }
  const float h = h_;
  const float stiffness = h * spring + damper;
  if (stiffness <= 0) return;
  // From force = -spring * (error + h * u) - damper * (u - targetVelocity), this is the speed u at
  // which the force is zero. Spring 100, damper 10, h 0.01, error 0.2 and no target velocity give
  // stiffness 11 and target -20 / 11, about -1.8.
  row.target = (-spring * error + damper * targetVelocity) / stiffness;
  // Only drives count as pulling, not limits. spring * inverseMass is the squared natural
  // frequency, also after the acceleration scaling above.
  if (bound == Bound::Both && movesTowardsTarget(row, spring * inverseMass)) pulling_ = true;
  row.cfm = 1.f / (h * stiffness);  // soften() scales it by the row's effective mass
  // The solver bounds impulses, not forces: a force of 100 at h = 0.01 allows 1 per sub-step.
  const float limit = std::isfinite(maximumForce) ? maximumForce * h : SIMD_INFINITY;
  row.lower = bound == Bound::AtLeastZero ? 0.f : -limit;
  row.upper = bound == Bound::AtMostZero ? 0.f : limit;
  rows_[rowCount_++] = row;
}

}  // namespace rl

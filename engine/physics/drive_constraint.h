#pragma once
// DriveConstraint: the drives and soft linear limits of a ConfigurableJoint as
// implicit spring-damper rows of Bullet's solver. Internal to engine/physics.
//
// For a row with effective mass m (of the two bodies along the row), spring k,
// damper c, position error e, target velocity v and sub-step h, an implicit
// (backward Euler) spring-damper asks for the impulse
//   P = h·(−k·(e + h·u') − c·(u' − v)),  u' the row's velocity after the step.
// Bullet's rows solve λ = m·(target − u)/(1 + cfm), which is that impulse for
//   target = (−k·e + c·v) / (h·k + c),   cfm = m / (h·(h·k + c)).
// Each row's impulse is bounded by maximumForce × h. Unlike the explicit spring
// of btGeneric6DofSpring2Constraint this stays stable for any stiffness.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <LinearMath/btTransform.h>

namespace rl {

class ConfigurableJoint;
struct JointDrive;

class DriveConstraint : public btTypedConstraint {
 public:
  /// `a` is the connected side (or the fixed world body), `b` the joint's own body.
  DriveConstraint(btRigidBody& a, btRigidBody& b, const ConfigurableJoint& joint);

  /// Joint frames in the bodies' centre-of-mass frames, and the sub-step length.
  void configure(const btTransform& frameInA, const btTransform& frameInB, float h);

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  enum class Bound { Both, AtMostZero, AtLeastZero };
  struct Row {
    btVector3 axis;                 // world, unit
    btVector3 armA, armB;           // rA × axis, rB × axis (zero for angular rows)
    bool angular;
    float target, cfm, lower, upper;
  };

  /// Works out this sub-step's rows from the bodies' current state.
  void collectRows();
  void addRow(bool angular, const btVector3& axis, const btVector3& rA, const btVector3& rB, float error,
              float targetVelocity, float spring, float damper, float maximumForce, bool useAcceleration,
              Bound bound);
  void addLinearRows(const btTransform& frameA, const btTransform& frameB);
  void addAngularRows(const btTransform& frameA, const btTransform& frameB);

  const ConfigurableJoint& joint_;
  btTransform frameInA_ = btTransform::getIdentity();
  btTransform frameInB_ = btTransform::getIdentity();
  float h_ = 0.005f;
  Row rows_[9];
  int rowCount_ = 0;
};

}  // namespace rl

#pragma once
// DriveConstraint: the drives and soft linear limits of a ConfigurableJoint as
// implicit spring-damper rows of Bullet's solver. Internal to engine/physics.
//
// For a row with effective mass m (of the two bodies along the row), spring k,
// damper c, position error e, target velocity v and sub-step h, an implicit
// (backward Euler) spring-damper asks for the impulse
//   P = h·(−k·(e + h·u') − c·(u' − v)),  u' the row's velocity after the step.
// That impulse is λ = m·(target − u)/(1 + s) for
//   target = (−k·e + c·v) / (h·k + c),   softness s = m / (h·(h·k + c)).
// Bullet's joint rows take a cfm but iterate λ ← rhs − cfm·λ, which diverges for
// cfm above 1 (a soft spring has s in the hundreds). So getInfo2 hands over s/m as
// the row's cfm and BulletWorld's solver calls soften() on every row of this
// constraint once Bullet has set it up: the softness moves into the row's
// effective mass, where one Gauss-Seidel pass reaches the implicit impulse.
// Each row's impulse is bounded by maximumForce × h. Unlike the explicit spring
// of btGeneric6DofSpring2Constraint this stays stable for any stiffness.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <LinearMath/btTransform.h>

struct btSolverConstraint;

namespace rl {

class ConfigurableJoint;
struct JointDrive;

class DriveConstraint : public btTypedConstraint {
 public:
  /// `a` is the connected side (or the fixed world body), `b` the joint's own body.
  DriveConstraint(btRigidBody& a, btRigidBody& b, const ConfigurableJoint& joint);

  /// Joint frames in the bodies' centre-of-mass frames, and the sub-step length.
  void configure(const btTransform& frameInA, const btTransform& frameInB, float h);

  /// Marks our constraints among Bullet's (its user constraint type).
  static constexpr int kUserType = 0x52444356;  // "RDCV"
  /// Turns a solver row set up from getInfo2 (softness per unit mass in m_cfm) into its soft form.
  static void soften(btSolverConstraint& row);

  /// Whether a drive is still moving its bodies towards a target: along some drive row it asks
  /// for a speed, and the bodies move along the row faster than a jolt about its rest (see
  /// movesTowardsTarget). Such bodies are kept awake, or a slow oscillation would freeze short
  /// of its target. A drive that holds a steady load (a suspension under a bike lying still)
  /// asks for a speed its bodies do not take, and a drive that only damps asks for none:
  /// neither keeps its bodies awake.
  bool isPulling();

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
  /// Whether a drive row still moves its bodies: it asks for a speed, and they move along it
  /// faster than a jolt about its rest (`squaredFrequency`: spring over the row's effective mass).
  bool movesTowardsTarget(const Row& row, float squaredFrequency) const;
  /// The bodies' relative speed along a row (the row's Jacobian times their velocities).
  float relativeSpeed(const Row& row) const;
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
  bool pulling_ = false;  // isPulling, as of the last collectRows
};

}  // namespace rl

#pragma once
// Plain settings records of ConfigurableJoint.
#include <cmath>

namespace rl {

enum class ConfigurableJointMotion { Locked, Limited, Free };
enum class RotationDriveMode {
  XYAndZ,  ///< angularXDrive turns about the joint's x axis, angularYZDrive about y and z
  Slerp,   ///< slerpDrive turns along the shortest arc towards targetRotation
};
enum class JointProjectionMode { None, PositionAndRotation };

/// A limit of a Limited axis: metres for linear axes, degrees for angular ones.
struct SoftJointLimit {
  float limit = 0.f;
  /// 0..1: share of the speed kept when the axis hits a hard limit.
  float bounciness = 0.f;
  /// Kept for authored data; the solver engages a limit only once it is reached.
  float contactDistance = 0.f;
};

/// With spring > 0 the linear limit is soft: beyond it, a spring-damper pulls back.
struct SoftJointLimitSpring {
  float spring = 0.f;
  float damper = 0.f;
};

/// A spring-damper towards the joint's target: force = positionSpring · (target − position)
/// + positionDamper · (targetVelocity − velocity), capped at maximumForce. The spring is
/// integrated implicitly, so stiff springs on light bodies stay stable.
struct JointDrive {
  float positionSpring = 0.f;
  float positionDamper = 0.f;
  /// Newtons (newton-metres for angular drives); INFINITY for no cap.
  float maximumForce = INFINITY;
  /// Spring and damper act as accelerations (scaled by the joint's effective mass or inertia).
  bool useAcceleration = false;
};

/// Whether the drive pulls at all (a spring or a damper).
inline bool isDriving(const JointDrive& d) { return d.positionSpring > 0 || d.positionDamper > 0; }

}  // namespace rl

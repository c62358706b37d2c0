#include "engine/physics/contact_push_out.h"

#include <algorithm>

namespace rl {
namespace {

// How fast a row's bodies separate along its normal (negative while closing): from the
// velocities they came into the sub-step with, or with this sub-step's forces added, as
// Bullet's rows measure it.
float separatingSpeed(const btSolverConstraint& row, const btSolverBody& a, const btSolverBody& b,
                      bool withForces) {
  auto along = [withForces](const btSolverBody& body, const btVector3& normal, const btVector3& arm) {
    if (!body.m_originalBody) return btScalar(0);
    btVector3 linear = body.m_linearVelocity, angular = body.m_angularVelocity;
    if (withForces) {
      linear += body.m_externalForceImpulse;
      angular += body.m_externalTorqueImpulse;
    }
    return normal.dot(linear) + arm.dot(angular);
  };
  return along(a, row.m_contactNormal1, row.m_relpos1CrossNormal) +
         along(b, row.m_contactNormal2, row.m_relpos2CrossNormal);
}

}  // namespace

void ContactPushOut::rewrite(btSolverConstraint& row, const btSolverBody& a, const btSolverBody& b,
                             const btContactSolverInfo& info) {
  const auto& point = *static_cast<const btManifoldPoint*>(row.m_originalContactPoint);
  const float h = info.m_timeStep;
  const float gap = point.getDistance() + info.m_linearSlop;  // negative while penetrating
  const float impactSpeed = -separatingSpeed(row, a, b, false);
  const float closingSpeed = -separatingSpeed(row, a, b, true);
  const bool impact = impactSpeed > info.m_restitutionVelocityThreshold;
  const float bounce = impact ? std::max(point.m_combinedRestitution, 0.f) * impactSpeed : 0.f;

  float target = 0;      // separating speed the velocity solve aims for
  float positional = 0;  // push-out speed of the split impulse, which leaves no velocity
  if (gap > 0) {
    const bool closesNow = closingSpeed * h > gap;
    target = closesNow && bounce > 0 ? bounce : -gap / h;
  } else if (impact) {
    target = bounce;
    positional = -gap * kImpactPushOutShare / h;
  } else if (gap > info.m_splitImpulsePenetrationThreshold) {
    target = -gap * info.m_erp / h;
  } else {
    positional = -gap * info.m_erp2 / h;
  }
  row.m_rhs = (target + closingSpeed) * row.m_jacDiagABInv;
  row.m_rhsPenetration = positional * row.m_jacDiagABInv;
}

}  // namespace rl

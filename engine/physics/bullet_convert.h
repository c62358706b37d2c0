#pragma once
// Conversions between the engine's math types and Bullet's.
//
// Bullet shares the engine's frame (+Y up, +Z forward, +X right) and units, and
// both use the same component formulas for cross products and quaternion
// products, so every conversion is a plain copy of components.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toRl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toRl(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 position, Quat rotation) { return btTransform(toBt(rotation), toBt(position)); }

}  // namespace rl

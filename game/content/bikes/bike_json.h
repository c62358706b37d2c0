#pragma once
// Reading the values of a bike data file: vectors are JSON arrays, curves are
// arrays of keys. A key is [time, value] (the curve runs straight from key to
// key) or [time, value, inTangent, outTangent] (the slopes given).
#include <nlohmann/json.hpp>

#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"

namespace rl {

Vec2 vec2From(const nlohmann::json& value);
Vec3 vec3From(const nlohmann::json& value);
/// [r, g, b] or [r, g, b, a].
Color colorFrom(const nlohmann::json& value);
Curve curveFrom(const nlohmann::json& keys);

/// value[key] read as a T, or `fallback` when the key is absent.
template <class T>
T valueOr(const nlohmann::json& value, const char* key, T fallback) {
  auto found = value.find(key);
  return found == value.end() ? fallback : found->template get<T>();
}

}  // namespace rl

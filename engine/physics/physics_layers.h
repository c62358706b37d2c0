#pragma once
// Layers sort colliders for ray queries and for the layer collision matrix.
#include <cstdint>

namespace rl {

/// One bit per layer 0..31.
using LayerMask = uint32_t;

inline constexpr int kDefaultLayer = 0;
/// Colliders on this layer are left out of ray queries by default (a bike's own
/// colliders, so its ground probes see the ground).
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask{1} << kIgnoreRaycastLayer);

constexpr LayerMask layerBit(int layer) { return LayerMask{1} << layer; }

/// Whether ray queries report trigger colliders.
enum class TriggerQuery { Ignore, Collide };

}  // namespace rl

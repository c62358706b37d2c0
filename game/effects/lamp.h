#pragma once
// Lamps of the bike's lights: a lamp is one material slot of a mesh renderer,
// lit by enabling its "_EMISSION" keyword and dark by disabling it; its colour
// is the material's "_EmissionColor". The renderer's own material instances
// are used, so every bike (and every copy of one) lights on its own.
#include "engine/math/color.h"
#include "engine/render/material.h"

namespace rl {

class MeshRenderer;

/// Emission of both signal lamps: far above full intensity, drawn as a saturated amber.
inline constexpr Color kSignalEmission{255, 150, 0, 1};
/// Emission of the brake light and of the siren lamps.
inline constexpr Color kRedEmission{1, 0, 0, 1};

/// The renderer's own material in `slot`; nullptr when the renderer is absent
/// or has no such slot (a slot is authored data and may be wrong).
MaterialPtr lampMaterial(MeshRenderer* renderer, int slot);
/// Lights or darkens a lamp; an absent lamp is left alone.
void setLampLit(Material* lamp, bool lit);

}  // namespace rl

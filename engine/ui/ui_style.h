#pragma once
// The look shared by the built-in widgets (colours in linear RGBA).
#include "engine/math/color.h"

namespace rl::ui_style {

inline constexpr Color kPanel{0.08f, 0.09f, 0.11f, 0.92f};
inline constexpr Color kControl{0.22f, 0.24f, 0.28f, 0.85f};
inline constexpr Color kControlPressed{0.36f, 0.40f, 0.46f, 0.95f};
inline constexpr Color kControlDisabled{0.22f, 0.24f, 0.28f, 0.40f};
inline constexpr Color kAccent{0.98f, 0.62f, 0.10f, 1.f};
inline constexpr Color kOutline{1.f, 1.f, 1.f, 0.35f};
inline constexpr Color kText{1.f, 1.f, 1.f, 1.f};
inline constexpr Color kPlaceholder{1.f, 1.f, 1.f, 0.45f};
/// Darkening applied over a pressed element's own image.
inline constexpr Color kPressedShade{0.f, 0.f, 0.f, 0.30f};
/// Corner rounding of controls, in canvas units.
inline constexpr float kRounding = 10.f;

}  // namespace rl::ui_style

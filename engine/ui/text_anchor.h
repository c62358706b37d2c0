#pragma once
// Where a text sits inside its rectangle.

namespace rl {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// Horizontal placement: 0 left, 0.5 centre, 1 right.
constexpr float horizontalAlignment(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
/// Vertical placement on screen: 0 top, 0.5 middle, 1 bottom.
constexpr float verticalAlignment(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }

}  // namespace rl

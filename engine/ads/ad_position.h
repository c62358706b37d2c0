#pragma once
// Where a banner sits on the screen, and how large it is.
//
// Sizes are in units of the kit's overlay canvas, whose reference screen is
// 1280 x 720 (it scales with the window like the game's own canvases).
namespace rl::ads {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
  float width = 0, height = 0;
  /// The kit's standard banner: a 320 x 50 strip.
  static constexpr AdSize banner() { return {320, 50}; }
};

/// The anchor of a position on a screen with y up: (0, 0) bottom left, (1, 1) top right.
struct AdAnchor {
  float x, y;
};
constexpr AdAnchor anchorOf(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return {0.5f, 1};
    case AdPosition::Bottom: return {0.5f, 0};
    case AdPosition::TopLeft: return {0, 1};
    case AdPosition::TopRight: return {1, 1};
    case AdPosition::BottomLeft: return {0, 0};
    case AdPosition::BottomRight: return {1, 0};
    case AdPosition::Center: return {0.5f, 0.5f};
  }
  return {0.5f, 0};
}

}  // namespace rl::ads

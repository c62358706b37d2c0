#pragma once
// The three quality levels, best first, one current level per game
// (game.context().get<QualitySettings>()). A level sets the shadow map's
// resolution and reach and the antialiasing of the forward pass; a change
// takes effect on the next frame drawn.
namespace rl {

struct QualityLevel {
  const char* name;
  int shadowMapSize;    ///< texels along each side of the shadow map
  float shadowDistance; ///< metres from the camera that shadows reach
  int msaaSamples;      ///< samples per pixel; 0 draws without antialiasing
};

class QualitySettings {
 public:
  static constexpr int kLevelCount = 3;

  int level() const { return level_; }
  /// Selects level 0 (best) .. 2 (fastest); other values are clamped.
  void setLevel(int level);
  const QualityLevel& current() const { return describe(level_); }
  static const QualityLevel& describe(int level);

 private:
  int level_ = 0;
};

}  // namespace rl

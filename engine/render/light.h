#pragma once
// The directional light of a scene: sunlight that falls along its object's
// forward axis. The first active, enabled light is the main light; it is the
// only one drawn.
#include "engine/core/behaviour.h"
#include "engine/math/color.h"

namespace rl {

class Game;

/// Hard is a single filtered lookup, Soft a wider percentage-closer filter.
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  float intensity() const { return intensity_; }
  void setIntensity(float i) { intensity_ = i; }
  LightShadows shadows() const { return shadows_; }
  void setShadows(LightShadows s) { shadows_ = s; }
  /// How dark shadows are: 0 none, 1 the light fully blocked.
  float shadowStrength() const { return shadowStrength_; }
  void setShadowStrength(float s) { shadowStrength_ = s; }

  /// The first active, enabled light of `game`, or nullptr.
  static Light* main(Game& game);

 private:
  Color color_ = {1, 0.96f, 0.9f, 1};
  float intensity_ = 1;
  LightShadows shadows_ = LightShadows::Soft;
  float shadowStrength_ = 1;
};

}  // namespace rl

#pragma once
// PlayerSettings: the render distance — how far the main camera draws —
// from a slider, kept in the store clamped to minRenderDistance ..
// maxRenderDistance. With nothing stored the slider starts at the maximum.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Slider;

class PlayerSettings : public Behaviour {
 public:
  Ref<Slider> renderDistanceSlider;
  float minRenderDistance = 100;
  float maxRenderDistance = 1000;

  /// The stored distance, or maxRenderDistance when none is stored.
  float GetRenderDistance();
  /// The slider's change handler.
  void OnRenderDistanceChanged(float value) { SetRenderDistance(value); }
  /// Clamps, stores and applies.
  void SetRenderDistance(float value);
  /// The main camera's far clipping distance (nothing without a main camera).
  void ApplyRenderDistance(float value);

  void start() override;
};

}  // namespace rl

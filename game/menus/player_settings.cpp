#include "game/menus/player_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

float PlayerSettings::GetRenderDistance() {
  return prefsOf(game()).getFloat(kRenderDistance.name, maxRenderDistance);
}

void PlayerSettings::SetRenderDistance(float value) {
  // A value that is not a number (a broken store, say) is the farthest distance.
  float distance = std::isfinite(value) ? std::clamp(value, minRenderDistance, maxRenderDistance) : maxRenderDistance;
  write(prefsOf(game()), kRenderDistance, distance);
  ApplyRenderDistance(distance);
}

void PlayerSettings::ApplyRenderDistance(float value) {
  if (Camera* camera = Camera::main(game())) camera->setFarClipPlane(value);
}

void PlayerSettings::start() {
  Slider* slider = renderDistanceSlider.get();
  if (!slider) return;
  slider->setRange(minRenderDistance, maxRenderDistance);
  slider->onValueChanged.addListener([this](float v) { OnRenderDistanceChanged(v); });
  // Reporting the value through the handler applies it, also when it is unchanged.
  float start = GetRenderDistance();
  slider->setValueWithoutNotify(start);
  OnRenderDistanceChanged(slider->value());
}

}  // namespace rl

#pragma once
// DeliveryDistance: the world-space label of a delivery marker. Every frame it
// turns to the main camera, measures how far the local player's bike is, shows
// that in whole metres ("12 m") and scales itself with its distance from the
// camera so that it keeps about one size on the screen.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Text;
class Transform;

class DeliveryDistance : public Behaviour {
 public:
  Ref<Text> distanceText;
  /// Straight-line distance from the local bike to the label (metres).
  float distance = 0;
  /// Distance from the main camera to the label (metres).
  float distanceFromCamera = 0;

  void start() override;
  void update() override;

 private:
  void scaleWithCameraDistance();

  Ref<Transform> thisT;
  float canvasUnitsAtScaleOne_ = 0;
};

/// "12 m" for 12.9 metres: truncated toward zero to whole metres.
std::string deliveryDistanceText(float metres);

}  // namespace rl

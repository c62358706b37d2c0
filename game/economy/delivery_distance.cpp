/*
 * Keeps a marker's label facing the camera, measured and scaled. start() caches the transform and
 * the canvas units; update() then takes the distances and scales last, because the scale uses the
 * camera distance of the same frame. DeliverySystem reads `distance` to decide on its buttons.
 */
#include "game/economy/delivery_distance.h"

#include <cmath>
#include <string>

#include "engine/core/game.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/economy/delivery_controller.h"

namespace rl {

namespace {

// Scale grows in proportion to distance: 0.3 at 10 m, 1.2 at 40 m.
constexpr float kScalePerMetreFromCamera = 0.03f;

}  // namespace

std::string deliveryDistanceText(float metres) {
  // Guards the cast below, since converting NaN or infinity to an integer is undefined.
  if (!std::isfinite(metres)) return "0 m";
  return std::to_string(static_cast<long long>(std::trunc(metres))) + " m";
}

void DeliveryDistance::start() {
  thisT = transform();
  // Kept as the fixed base for every later scaling, so the factors do not compound from frame to
  // frame. It stays 0 without a canvas.
  if (const Canvas* canvas = gameObject().getComponent<Canvas>()) canvasUnitsAtScaleOne_ = canvas->worldUnitsPerCanvasUnit;
}

void DeliveryDistance::update() {
  Transform* label = thisT.get();
  DeliveryController* local = DeliveryController::Instance(game());
  Camera* camera = Camera::main(game());
  if (!label || !local || !camera) return;
  const Vec3 eye = camera->transform().position();
  const Vec3 at = label->position();
  // With the camera exactly at the label there is no direction to look in, so the last rotation
  // stays.
  if ((at - eye).length() > 0) label->setRotation(Quat::lookRotation(at - eye));
  distanceFromCamera = rl::distance(eye, at);
  distance = rl::distance(local->transform().position(), at);
  if (Text* text = distanceText.get()) text->text = deliveryDistanceText(distance);
  scaleWithCameraDistance();
}

// A world-space canvas is drawn at its position's depth and ignores the
// transform's scale, so the scale is applied to its units as well.
void DeliveryDistance::scaleWithCameraDistance() {
  const float scale = distanceFromCamera * kScalePerMetreFromCamera;
  thisT->setLocalScale({scale, scale, scale});
  if (Canvas* canvas = gameObject().getComponent<Canvas>(); canvas && canvasUnitsAtScaleOne_ > 0)
    canvas->worldUnitsPerCanvasUnit = canvasUnitsAtScaleOne_ * scale;
}

}  // namespace rl

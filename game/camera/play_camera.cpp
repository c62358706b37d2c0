#include "game/camera/play_camera.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/ride/telemetry_fields.h"
#include "game/rider/crash/remove_components.h"
#include "game/camera/moto_camera.h"
#include "game/camera/moto_perfect_mouse_look.h"
#include "game/camera/trocar_camera.h"

namespace rl {

namespace {

// The follow camera as the play scene authors it: close enough for a
// motorcycle on a phone screen, looking at the rider rather than the wheels.
constexpr float kFollowDistance = 5.5f;
constexpr float kFollowHeight = 2.2f;
constexpr float kFollowLookAtHeight = 1.2f;
// Where the camera waits, over the first spawn point, until a bike appears.
constexpr Vec3 kWaitingPosition{3, 4, -182};
constexpr Vec3 kWaitingEuler{12, 180, 0};

// The bike's own camera when the bike file says nothing: on board, at the
// rider's eyes over the handlebar, so the bars, the rider's arms and the road
// ahead fill the view (the follow camera is the view from behind). The rider's
// helmet lies within the near clip plane and is not drawn.
constexpr Vec3 kOverTheHandlebar{0, 0.52f, -0.58f};
constexpr Vec3 kSecondCameraWithoutHandlebar{0, 1.5f, 0.1f};
constexpr float kSecondCameraFieldOfView = 75;
constexpr float kSecondCameraNearClip = 0.3f;

// The switch button, in the top-right corner of the screen.
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kSwitchButtonPosition{-24, -24};
constexpr Vec2 kSwitchButtonSize{150, 80};
constexpr const char* kSwitchButtonLabel = "Câmera";

Vec3 vec3Or(const nlohmann::json& block, const char* key, Vec3 fallback) {
  auto it = block.find(key);
  if (it == block.end() || !it->is_array() || it->size() != 3) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

/// Over the bike's handlebar, in the bike body's frame.
Vec3 onboardPosition(const GameObject& bike) {
  const Transform* handles = bike.transform().find("handles");
  return handles ? handles->localPosition() + kOverTheHandlebar : kSecondCameraWithoutHandlebar;
}

Camera& buildSecondCamera(Game& game, GameObject& bike, const nlohmann::json& block) {
  GameObject& object = game.create(kSecondCameraName, &bike.transform());
  object.transform().setLocalPosition(vec3Or(block, "position", onboardPosition(bike)));
  Camera& camera = object.addComponent<Camera>();
  camera.setFieldOfView(block.value("fieldOfView", kSecondCameraFieldOfView));
  camera.setNearClipPlane(kSecondCameraNearClip);
  return camera;
}

TrocarCamera& buildCameraCanvas(Game& game, GameObject& bike, Camera& second, float angle) {
  Canvas& canvas = createCanvas(game, kCameraCanvasName, Canvas::RenderMode::ScreenSpace, &bike.transform());
  TrocarCamera& switcher = canvas.gameObject().addComponent<TrocarCamera>();
  switcher.camera2 = second;
  switcher.angle = angle;
  Button& button = createWidget<Button>(game, "Trocar Camera", canvas.transform(), kTopRight,
                                        kSwitchButtonPosition, kSwitchButtonSize);
  addLabel(button, kSwitchButtonLabel);
  Ref<TrocarCamera> target = switcher;
  button.onClick.addListener([target] {
    if (target) target->SwitchCamera();
  });
  return switcher;
}

/// Every bike gets its second camera and its camera switcher; only the owner's
/// copy keeps them (the others' would put a second button on the screen).
void fitCameras(Game& game, GameObject& bike, const nlohmann::json& bikeData) {
  const nlohmann::json block = bikeData.value("cameras", nlohmann::json::object());
  const nlohmann::json secondBlock = block.value("second", nlohmann::json::object());
  Camera& second = buildSecondCamera(game, bike, secondBlock);
  TrocarCamera& switcher = buildCameraCanvas(game, bike, second, block.value("angle", 10.f));
  if (auto* ownerOnly = bike.getComponent<RemoveComponents>()) {
    ownerOnly->objects.push_back(Ref<GameObject>(switcher.gameObject()));
    ownerOnly->objects.push_back(Ref<GameObject>(second.gameObject()));
  }
}

/// The follow camera's target, on the copy whose switcher follows it.
void writeCameraTelemetry(GameObject& bike, nlohmann::json& line) {
  Transform* canvas = bike.transform().find(kCameraCanvasName);
  TrocarCamera* switcher = canvas ? canvas->gameObject().getComponent<TrocarCamera>() : nullptr;
  if (!switcher) return;
  line["cameraOne"] = switcher->isCamera1Active;
  MotoCamera* follow = switcher->camera1 ? switcher->camera1->gameObject().getComponent<MotoCamera>() : nullptr;
  if (!follow) return;
  Transform* target = follow->target.get();
  line["cameraTarget"] = target ? nlohmann::json(target->gameObject().name()) : nlohmann::json();
}

}  // namespace

GameObject& buildPlayCamera(Game& game) {
  GameObject& object = game.create("Main Camera");
  object.setTag(Camera::kMainCameraTag);
  object.transform().setPositionAndRotation(kWaitingPosition, Quat::fromEuler(kWaitingEuler));
  object.addComponent<Camera>();
  // The look runs first each lateUpdate so the follow camera reads its heading.
  object.addComponent<MotoPerfectMouseLook>().autoRotate = true;
  MotoCamera& follow = object.addComponent<MotoCamera>();
  follow.distance = kFollowDistance;
  follow.height = kFollowHeight;
  follow.lookAtHeight = kFollowLookAtHeight;
  return object;
}

void registerCameraContent(Game& game) {
  game.context().get<BikeFittings>().fittings.push_back(fitCameras);
  game.context().get<TelemetryFields>().fields.push_back(writeCameraTelemetry);
}

}  // namespace rl

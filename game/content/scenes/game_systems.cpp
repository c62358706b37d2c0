#include "game/content/scenes/game_systems.h"

#include <cmath>
#include <memory>

#include "engine/audio/sound_system.h"
#include "engine/math/scalar.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/imgui_painter.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_projection.h"
#include "engine/ui/ui_system.h"

namespace rl {

namespace {
// Letter height the widgets' texts are rasterised for; drawUi scales from it.
constexpr float kUiFontSize = 32;

// Sounds are heard from the main camera, so a bike passing the player pans
// across and fades with its distance from the view, not from the world origin.
void hearFromTheMainCamera(Game& game) {
  SoundSystem* sound = game.system<SoundSystem>();
  if (!sound) return;
  sound->setListenerSource([&game, sound]() {
    const Camera* camera = Camera::main(game);
    if (!camera) return sound->listener();
    return ListenerPose{camera->transform().position(), camera->transform().rotation()};
  });
}

// World-space canvases (name plates, distance labels) are drawn where the
// main camera sees their point, at the size a metre has at that depth.
void seeWorldLabelsThroughTheMainCamera(Game& game) {
  game.context().get<UiProjection>().project = [&game](Vec3 world) -> std::optional<ProjectedPoint> {
    const Camera* camera = Camera::main(game);
    if (!camera) return std::nullopt;
    const Vec3 p = camera->worldToScreenPoint(world);
    if (p.z <= camera->nearClipPlane() || p.z >= camera->farClipPlane()) return std::nullopt;
    const float screenHeight = game.input().screenSize().y;
    const float halfView = std::tan(camera->fieldOfView() * 0.5f * kDeg2Rad);
    return ProjectedPoint{{p.x, p.y}, screenHeight / (2 * p.z * halfView)};
  };
}

}  // namespace

void installGameSystems(Game& game) {
  if (game.system<UiSystem>()) return;
  hearFromTheMainCamera(game);
  seeWorldLabelsThroughTheMainCamera(game);
  UiSystem& ui = game.addSystem(std::make_unique<UiSystem>(game));
  Renderer& renderer = renderOf(game);
  renderer.addOverlay([&ui, &renderer] {
    // Headless, the widgets' pixels would be thrown away; they keep working without being painted.
    if (!renderer.backend().drawsPixels()) return;
    drawUi(ui, renderer.imgui().font(kUiFontSize), [&renderer](const Sprite& picture) {
      return renderer.backend().imageTexture(picture.width, picture.height, picture.rgba.data());
    });
  });
}

}  // namespace rl

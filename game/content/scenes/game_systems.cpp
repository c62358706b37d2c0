#include "game/content/scenes/game_systems.h"

#include <memory>

#include "engine/render/renderer.h"
#include "engine/ui/imgui_painter.h"
#include "engine/ui/ui_system.h"

namespace rl {

namespace {
// Letter height the widgets' texts are rasterised for; drawUi scales from it.
constexpr float kUiFontSize = 32;
}  // namespace

void installGameSystems(Game& game) {
  if (game.system<UiSystem>()) return;
  UiSystem& ui = game.addSystem(std::make_unique<UiSystem>(game));
  Renderer& renderer = renderOf(game);
  renderer.addOverlay([&ui, &renderer] {
    // Headless, the widgets' pixels would be thrown away; they keep working without being painted.
    if (renderer.backend().drawsPixels()) drawUi(ui, renderer.imgui().font(kUiFontSize), nullptr);
  });
}

}  // namespace rl

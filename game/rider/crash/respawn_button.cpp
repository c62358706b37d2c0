#include "game/rider/crash/respawn_button.h"

#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "game/rider/crash/canvas_switch.h"
#include "game/rider/crash/respawn.h"

namespace rl {

void addRespawnButton(Game& game, GameObject& playScreenRoot) {
  // Top middle of the screen, out of the way of the riding controls.
  auto& button = createWidget<Button>(game, kRespawnButtonName, playScreenRoot.transform(), {0.5f, 1}, {0, -90},
                                      {260, 110});
  addLabel(button, "Levantar", 34);
  // On the screen, not the button: it must find the rider while the button is hidden.
  Ref<Respawn> respawn = playScreenRoot.addComponent<Respawn>();
  button.onClick.addListener([respawn] {
    if (respawn) respawn->RespawnPlayer();
  });
  auto& visibility = playScreenRoot.addComponent<CanvasSwitch>();
  visibility.respawnBtn = button.gameObject();
}

}  // namespace rl

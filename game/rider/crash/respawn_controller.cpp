/*
 * Moves the tagged player to the respawn point by position alone, or logs an error when either is
 * missing.
 */
#include "game/rider/crash/respawn_controller.h"

#include "engine/core/game.h"

namespace rl {

void RespawnController::RespawnPlayer() {
  GameObject* player = game().findWithTag("Player");
  if (!player || !respawnPoint) {
    game().log().error("Player ou respawnPoint não encontrado");
    return;
  }
  player->transform().setPosition(respawnPoint->position());
}

}  // namespace rl

/*
 * Sets up a game in one call: services and content first, then the three scene builders under
 * their indices.
 */
#include "game/content/scenes/game_content.h"

#include "game/ads/install_ads.h"
#include "game/content/scenes/game_systems.h"
#include "game/content/scenes/play_scene_parts.h"
#include "game/content/scenes/scene_builders.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/link_failure_notice.h"
#include "game/menus/ui_size.h"

namespace rl {

void registerGameContent(Game& game) {
  installGameSystems(game);
  installGameAds(game);
  installLinkFailureNotice(game);
  registerSubsystemContent(game);
  applyStoredUiSize(game);
  // The builders are handed over as functions, and the caller still has to load a scene; Loading
  // later asks for kMenuScene by its index.
  game.scenes().add(kLoadingScene, "Loading", buildLoadingScene);
  game.scenes().add(kMenuScene, "Menu", buildMenuScene);
  game.scenes().add(kPlayScene, "CenaPlay", buildPlayScene);
}

}  // namespace rl

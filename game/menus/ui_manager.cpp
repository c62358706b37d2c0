/*
 * Switches the menu panel on and off, starting hidden, and answers the ad settings click through a
 * stored preference and a scene change.
 */
#include "game/menus/ui_manager.h"

#include "engine/core/game.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

namespace {
constexpr int kAdsSettingsRequested = -1;
}  // namespace

void UIManager::awake() { HideMenu(); }

void UIManager::ShowMenu() {
  if (GameObject* panel = panelMenu.get()) panel->setActive(true);
}

void UIManager::HideMenu() {
  if (GameObject* panel = panelMenu.get()) panel->setActive(false);
}

void UIManager::OnUserClickAdsSettings() {
  // Stored first, so the request is already in the preferences when the load begins.
  write(prefsOf(game()), kAdsSettingsRequest, kAdsSettingsRequested);
  game().scenes().load(kLoadingScene);
}

}  // namespace rl

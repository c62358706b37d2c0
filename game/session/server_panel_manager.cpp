/*
 * Fills one row of the server list from a lobby record and lets the player join that lobby. The
 * lobby must be set before the first frame, since start reads it once for the labels, tint and
 * fill picture. The version decides twice: a differing one tints the row, and Join then does
 * nothing.
 */
#include "game/session/server_panel_manager.h"

#include "engine/core/game.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/app_version.h"
#include "game/session/multiplayer_manager.h"
#include "game/session/nexo_relay.h"
#include "game/session/shown_text.h"
#include "game/session/version_check.h"

namespace rl {
namespace {

void setLabel(GameObject* holder, std::string text) {
  if (!holder) return;
  if (Text* label = holder->getComponent<Text>()) label->text = std::move(text);
}

}  // namespace

std::string playerCountText(int players, int maxPlayers) {
  return std::to_string(players) + "/" + std::to_string(maxPlayers);
}

std::string ServerPanelManager::lobbyVersion() const {
  const std::string* version = lobby.dataValue(kVersionKey);
  return version ? *version : std::string();
}

void ServerPanelManager::start() {
  const std::string version = lobbyVersion();
  const std::string& own = applicationVersion(game());
  const int players = static_cast<int>(lobby.players.size());
  setLabel(ServerName.get(), shownText(lobby.name, kShownNameLength));
  setLabel(PlayerCount.get(), playerCountText(players, lobby.maxPlayers));
  if (Text* label = Version.get()) label->text = "v" + shownText(version, kShownVersionLength);
  if (!sameVersion(own, version))
    if (Image* background = gameObject().getComponent<Image>()) background->color = kOtherVersionTint;
  // Both counts become floats first, as whole-number division would give 0 for any row that is not
  // full: 3 of 4 players is 0.75.
  const float ratio = static_cast<float>(players) / static_cast<float>(lobby.maxPlayers);
  game().log().info("{}", ratio);
  showBand(ratio);
  // Only ever sets the flag; a row with no newer version leaves it as it was, so one row cannot
  // undo another's finding.
  if (newerVersionListed(own, version)) write(prefsOf(game()), kNewVersionMessage, 1);
}

void ServerPanelManager::showBand(float ratio) {
  if (const PlayersIndicator* band = bandFor(Indicators, ratio))
    if (Image* picture = Indicator.get()) picture->sprite = band->img;
}

void ServerPanelManager::update() {
  if (!simulate) return;
  showBand(PlayerModifier);
  // The preview shows the fill it stands for, over the lobby's maximum.
  const int previewPlayers = static_cast<int>(PlayerModifier * static_cast<float>(lobby.maxPlayers) + 0.5f);
  // Adding 0.5 before the cast rounds to the nearest player: a modifier of 0.45 with a maximum of
  // 8 gives 3.6, shown as 4/8.
  setLabel(PlayerCount.get(), playerCountText(previewPlayers, lobby.maxPlayers));
}

void ServerPanelManager::Join() {
  if (!sameVersion(applicationVersion(game()), lobbyVersion())) return;
  if (auto managers = game().findAll<MultiplayerManager>(); !managers.empty()) managers.front()->Join(lobby.id);
}

}  // namespace rl

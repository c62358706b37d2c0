/*
 * Drives the lobby list and hands the chosen session to the play scene. Refresh clears the rows
 * and queries a first page, and Continue starts LoadSalas for the following one; both keep the
 * answer in `response`, whose continuation token leads to the next page, and add rows from it.
 * Host and Join instead write the mode and lobby preferences and then leave through LoadPlayScene.
 * Service calls run in routines that wait for their future and log a failure.
 */
#include "game/session/multiplayer_manager.h"

#include <charconv>

#include "engine/core/game.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/awaiting.h"
#include "game/session/lobby_name_rule.h"
#include "game/session/nexo_relay.h"
#include "game/session/online_services.h"
#include "game/session/server_panel_manager.h"

namespace rl {
namespace {

/// The decimal integer a label holds; `fallback` when it holds none.
int labelNumber(const Text* label, int fallback) {
  if (!label) return fallback;
  int value = fallback;
  const std::string& text = label->text;
  // from_chars leaves `value` alone when it finds no number or one too large for an int, so the
  // fallback survives. "8" gives 8, and empty text gives the fallback.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

services::LobbyQueryOptions lobbyListingOptions() {
  services::LobbyQueryOptions options;
  options.filters.push_back({services::LobbyField::AvailableSlots, services::LobbyCompare::Gt, "-1"});
  options.newestFirst = true;
  return options;
}

void MultiplayerManager::start() { startRoutine(leaveStaleLobbies()); }

Routine MultiplayerManager::leaveStaleLobbies() {
  OnlineServices* online = OnlineServices::of(game());
  if (!online || !online->signin().isSignedIn()) co_return;
  Future<std::vector<std::string>> joined = online->lobby().joinedLobbies();
  co_await completion(joined);
  if (joined.failed()) co_return game().log().error(failureMessage(joined.error()));
  for (const std::string& id : joined.get()) {
    // Removals go one at a time, each awaited before the next. The first failure ends the routine,
    // so later lobbies in the list are not left in this run.
    Future<void> removed = online->lobby().removePlayer(id, online->signin().playerId());
    co_await completion(removed);
    if (removed.failed()) co_return game().log().error(failureMessage(removed.error()));
  }
}

void MultiplayerManager::update() {
  PreferenceStore& prefs = prefsOf(game());
  if (read(prefs, kNewVersionMessage) != 1) return;
  // Cleared before the notice is shown, so one request shows it once and a later request can show
  // it again.
  write(prefs, kNewVersionMessage, 0);
  if (GameObject* notice = DesatualizadoMessage.get()) notice->setActive(true);
}

void MultiplayerManager::Refresh() {
  OnlineServices* online = OnlineServices::of(game());
  if (!online || !online->signin().isSignedIn()) return;
  if (GameObject* content = ContentParent.get())
    for (int i = 0; i < content->transform().childCount(); ++i) game().destroy(content->transform().child(i)->gameObject());
  startRoutine(listFirstPage());
}

Routine MultiplayerManager::listFirstPage() {
  // Fresh options carry no continuation token from earlier paging, so the query starts at the
  // first page.
  queryOptions = lobbyListingOptions();
  Future<services::LobbyQueryResponse> page = OnlineServices::of(game())->lobby().query(queryOptions);
  co_await completion(page);
  if (page.failed()) co_return game().log().error(failureMessage(page.error()));
  // The whole answer is kept, not just its records, because LoadSalas needs its continuation
  // token.
  response = page.get();
  lobbies = response.results;
  addRows(response);
}

void MultiplayerManager::addRows(const services::LobbyQueryResponse& page) {
  GameObject* content = ContentParent.get();
  if (!content || !game().templates().has(ServerPanelPrefab)) return;
  for (const services::LobbyRecord& record : page.results) {
    GameObject& row = game().templates().instantiate(ServerPanelPrefab, &content->transform());
    // The row gets its own record after creation; LobbyPing and the panel work from this field.
    if (auto* panel = row.getComponent<ServerPanelManager>()) panel->lobby = record;
  }
}

void MultiplayerManager::Continue(float v) {
  // `lobbies` is absent until a first page arrives, an empty page ends the paging, and
  // `refreshing` keeps scroll events from starting a second load. With ten records, v = 0.05 loads
  // a page and v = 0.5 does not.
  if (!lobbies || v > kNextPageScrollValue || refreshing || lobbies->empty()) return;
  game().log().info("{}", v);
  // Set before the routine starts, so scroll changes during its wait are already refused.
  refreshing = true;
  startRoutine(LoadSalas());
}

Routine MultiplayerManager::LoadSalas() {
  co_await WaitRealSeconds{kNextPageWaitSeconds};
  OnlineServices* online = OnlineServices::of(game());
  if (!online) co_return;
  // Only the token changes; filter and order stay, so the new page continues the same listing.
  queryOptions.continuationToken = response.continuationToken;
  game().log().info("{}", queryOptions.continuationToken);
  Future<services::LobbyQueryResponse> page = online->lobby().query(queryOptions);
  game().log().info("Completing");
  co_await completion(page);
  game().log().info("Complete");
  // A failed page ends the paging: `refreshing` stays set.
  if (page.failed()) co_return game().log().error(failureMessage(page.error()));
  response = page.get();
  lobbies = response.results;
  addRows(response);
  // Cleared last, once the new token and rows are in place, so the next load cannot ask with the
  // old token.
  refreshing = false;
}

void MultiplayerManager::Host() {
  const std::string label = ServerName.get() ? ServerName->text : std::string();
  // The label is tested and stored with its end marker, which the name rule expects to find.
  if (!lobbyNameAccepted(label)) {
    if (GameObject* shown = warning.get()) shown->setActive(true);
    return;
  }
  PreferenceStore& prefs = prefsOf(game());
  // Preferences are written before the scene changes, since NexoRelay::start() picks its path from
  // the stored mode.
  write(prefs, kMode, kModeRelayHost);
  write(prefs, kLobbyName, label);
  write(prefs, kLobbyMaxPlayers, labelNumber(PlayerAmount.get(), kLobbyMaxPlayers.defaultValue));
  LoadPlayScene();
}

void MultiplayerManager::Join(const std::string& lobby) {
  PreferenceStore& prefs = prefsOf(game());
  write(prefs, kMode, kModeRelayClient);
  game().log().info("LobbyCode: {}", lobby);
  write(prefs, kLobbyId, lobby);
  LoadPlayScene();
}

void MultiplayerManager::LoadPlayScene() {
  // When set, the callback takes over the change of scene entirely and nothing is loaded here.
  if (toPlayScene) return toPlayScene();
  game().scenes().load(kPlaySceneIndex);
}

}  // namespace rl

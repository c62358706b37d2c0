// The relay starts of NexoRelay: the host of a new listed session and the
// client of a listed one. Each runs as a routine of the component, so it is
// abandoned at its current wait when the component goes away.
#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/relay_transport.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/app_version.h"
#include "game/session/awaiting.h"
#include "game/session/lobby_ping.h"
#include "game/session/nexo_relay.h"
#include "game/session/online_services.h"

namespace rl {

void NexoRelay::CreateRelay(bool /*createLobby*/, bool willAppearloadingScreen) {
  startRoutine(relayHostStart(willAppearloadingScreen));
}

// The routine takes the id by value and so keeps its own copy across its waits; the caller's
// string may be gone by the time a service answers.
void NexoRelay::JoinRelay(const std::string& lobbyId) { startRoutine(relayClientStart(lobbyId)); }

// Both relay starts call this before startHost or startClient, so that the session runs over the
// allocation's endpoint.
void NexoRelay::useRelayEndpoint(NetworkManager& net, const services::RelayAllocation& allocation) {
  auto transport = std::make_unique<RelayTransport>();
  transport->setRelayServerData(allocation.endpoint);
  net.setTransport(std::move(transport));
}

// Each step needs the answer of an earlier one: the allocation's id yields the join code, the join
// code goes into the lobby's data, and the lobby's id feeds the heartbeat. After each wait a
// failed answer goes to failStart and ends the routine, so no later step works with a missing
// value.
Routine NexoRelay::relayHostStart(bool showLoading) {
  OnlineServices* online = OnlineServices::of(game());
  NetworkManager* net = sessionManager();
  if (!online || !net) {
    failStart(kHostStartFailedText, online ? "the play scene has no networking manager" : kServicesUnavailable);
    co_return;
  }
  PreferenceStore& prefs = prefsOf(game());
  if (!online->signin().isSignedIn()) {
    Future<services::SignedInPlayer> signedIn = online->signin().signInAnonymously();
    co_await completion(signedIn);
    if (signedIn.failed()) co_return failStart(kHostStartFailedText, failureMessage(signedIn.error()));
  }
  showLoadingScreen(showLoading);
  const int maxPlayers = read(prefs, kLobbyMaxPlayers);
  Future<services::RelayAllocation> allocation = online->relay().createAllocation(maxPlayers);
  co_await completion(allocation);
  if (allocation.failed()) co_return failStart(kHostStartFailedText, failureMessage(allocation.error()));
  // Kept in the component because LobbyHeartBeat asks for this allocation's join code on each
  // cycle, and ends when lobbyAll is empty.
  lobbyAll = allocation.get();
  useRelayEndpoint(*net, *lobbyAll);
  const std::string name = read(prefs, kLobbyName);
  services::CreateLobbyOptions options;
  options.isPrivate = false;
  Future<std::string> joinCode = online->relay().getJoinCode(lobbyAll->allocationId);
  co_await completion(joinCode);
  if (joinCode.failed()) co_return failStart(kHostStartFailedText, failureMessage(joinCode.error()));
  // The join code is visible to members, so a client reads it from the record it gets by joining;
  // the version is public because a server row compares it before any join.
  options.data.push_back({kStartKey, joinCode.get(), services::DataVisibility::Member});
  options.data.push_back({kVersionKey, applicationVersion(game()), services::DataVisibility::Public});
  options.data.push_back({kRelayNodeKey, relayNodeText(lobbyAll->endpoint.address, lobbyAll->endpoint.port),
                          services::DataVisibility::Public});
  Future<services::LobbyRecord> created = online->lobby().create(name, maxPlayers, options);
  co_await completion(created);
  if (created.failed()) co_return failStart(kHostStartFailedText, failureMessage(created.error()));
  lobby = created.get();
  // The upkeep starts only once the lobby is stored: the heartbeat names its id, and both routines
  // may leave the session, which deletes the host's lobby by lobby.id.
  startRoutine(LobbyHeartBeat(lobby.id, kHeartbeatSeconds));
  startRoutine(Checker());
  net->startHost();
  showLoadingScreen(false);
}

// The lobby comes before the relay because its data holds the join code that opens the host's
// allocation. The record is stored in the component as soon as it arrives.
Routine NexoRelay::relayClientStart(std::string lobbyId) {
  OnlineServices* online = OnlineServices::of(game());
  NetworkManager* net = sessionManager();
  showLoadingScreen(true);
  game().log().info("joining lobby: {}", lobbyId);
  if (!online || !net) {
    failStart(kJoinFailedText, online ? "the play scene has no networking manager" : kServicesUnavailable);
    co_return;
  }
  Future<services::LobbyRecord> joinedLobby = online->lobby().join(lobbyId);
  co_await completion(joinedLobby);
  if (joinedLobby.failed()) co_return failStart(kJoinFailedText, failureMessage(joinedLobby.error()));
  lobby = joinedLobby.get();
  game().log().info("Joined lobby");
  game().log().info("joining relay server: ");
  // A lobby without this key yields null, which ends the start with an explanation instead of
  // being dereferenced below.
  const std::string* joinCode = lobby.dataValue(kStartKey);
  if (!joinCode) co_return failStart(kJoinFailedText, "the lobby does not name its relay join code");
  Future<services::RelayAllocation> joined = online->relay().joinAllocation(*joinCode);
  co_await completion(joined);
  if (joined.failed()) co_return failStart(kJoinFailedText, failureMessage(joined.error()));
  useRelayEndpoint(*net, joined.get());
  const bool started = net->startClient();
  watchTheHostGoAway(*net);
  game().log().info("Joined Relay Server?: {}", started ? "True" : "False");
}

// The handlers capture the game and not the component, as they need only its scenes, preferences
// and overlay. Their ids are kept with the manager so that onDestroy can drop them before its own
// shutdown stops the client.
void NexoRelay::watchTheHostGoAway(NetworkManager& net) {
  Game& g = game();
  handlersOn_ = &net;
  serverStopped_ = net.onServerStopped.connect([&g](bool) {
    g.scenes().load(kMenuSceneIndex);
    write(prefsOf(g), kError, kHostClosedUnexpectedlyText);
  });
  clientStopped_ = net.onClientStopped.connect([&g](bool) { g.scenes().load(kMenuSceneIndex); });
  clientConnected_ = net.onClientConnected.connect([&g](ClientId) { hideTaggedLoadingScreen(g); });
  clientDisconnected_ = net.onClientDisconnected.connect([&g](ClientId) { write(prefsOf(g), kError, kHostClosedText); });
  clientStarted_ = net.onClientStarted.connect([&g] { hideTaggedLoadingScreen(g); });
}

}  // namespace rl

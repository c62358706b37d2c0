// The upkeep and the end of a NexoRelay session: the relay host's heartbeat
// and background check, the focus tracking both read, and the leave steps.
#include <exception>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/awaiting.h"
#include "game/session/nexo_relay.h"
#include "game/session/online_services.h"

namespace rl {
namespace {

/// Leave steps 2 and 3: the networking manager's object goes, and the menu
/// is loaded unless the play scene is already being left (loading it twice
/// would show the menu anew and lose the explanation it has just shown).
void endSessionAndReturn(Game& game, bool sceneIsLeft) {
  if (NetworkManager* net = NetworkManager::instance(game); net && !net->gameObject().destroyRequested())
    game.destroy(net->gameObject());
  if (!sceneIsLeft) game.scenes().load(kMenuSceneIndex);
}

/// Leave step 1: the host deletes its lobby, any other peer leaves the stored one.
Future<void> leaveLobby(Game& game, OnlineServices& online, bool host, const std::string& hostedLobbyId) {
  if (host) return online.lobby().deleteLobby(hostedLobbyId);
  return online.lobby().removePlayer(read(prefsOf(game), kLobbyId), online.signin().playerId());
}

}  // namespace

void NexoRelay::onApplicationPause(bool paused) {
  isInBackground = paused;
  game().log().info("Focus: {}", paused ? "False" : "True");
}

void NexoRelay::DestroyThis() { game().destroy(*this); }

void NexoRelay::leaveAtOnce() {
  OnlineServices* online = OnlineServices::of(game());
  if (modeHasLobby(mode) && online) leaveLobby(game(), *online, isHost(), lobby.id);
  endSessionAndReturn(game(), false);
}

void NexoRelay::onDestroy() {
  // The handlers would load the menu once more for a stop this shutdown causes.
  forgetStopHandlers();
  Game& g = game();
  // Only DestroyThis removes the component alone; otherwise its object, and the scene, go.
  const bool sceneIsLeft = gameObject().destroyRequested() || g.scenes().loadPending();
  OnlineServices* online = OnlineServices::of(g);
  if (!modeHasLobby(mode) || !online) {
    endSessionAndReturn(g, sceneIsLeft);
    return;
  }
  // The answer comes after this component is gone: only the game is touched then.
  leaveLobby(g, *online, isHost(), lobby.id).then([&g, sceneIsLeft](const Future<void>& left) {
    if (left.failed()) g.log().error(failureMessage(left.error()));
    endSessionAndReturn(g, sceneIsLeft);
  });
}

Routine NexoRelay::LobbyHeartBeat(std::string lobbyID, float waitTimeSeconds) {
  const WaitRealSeconds pause{waitTimeSeconds};
  for (;;) {
    if (isInBackground) co_return;
    OnlineServices* online = OnlineServices::of(game());
    if (!online || !lobbyAll) co_return;
    Future<std::string> check = online->relay().getJoinCode(lobbyAll->allocationId);
    co_await completion(check);
    if (check.failed()) {
      const std::string failure = failureMessage(check.error());
      game().log().error(failure);
      write(prefsOf(game()), kError, std::string(kHeartbeatFailedText) + failure);
      game().log().info("Leaving");
      leaveAtOnce();
      co_return;
    }
    game().log().info("Here");
    online->lobby().heartbeat(lobbyID);
    co_await pause;
  }
}

Routine NexoRelay::Checker() {
  co_await WaitSeconds{kCheckerFirstWaitSeconds};
  for (;;) {
    if (isInBackground) {
      game().log().info("Waiting for 10 seconds;");
      co_await WaitSeconds{kBackgroundGraceSeconds};
      if (isInBackground) {
        game().log().info("Leaving");
        leaveAtOnce();
      }
    }
    co_await WaitSeconds{0.001f};
  }
}

}  // namespace rl

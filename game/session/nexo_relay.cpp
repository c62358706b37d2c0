/*
 * Starts the session the menu stored in the preferences. start() reads the mode and lobby id, sets
 * the tick rate and branches to one way of hosting or joining. Solo play tries a range of ports
 * until a host starts, and then connects handlers that load the menu when the session stops. A
 * start that fails goes through failStart, which stores a message and loads the menu.
 */
#include "game/session/nexo_relay.h"

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/udp_transport.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/network_tick_rate.h"
#include "game/session/online_services.h"

namespace rl {

void NexoRelay::start() {
  PreferenceStore& prefs = prefsOf(game());
  mode = read(prefs, kMode);
  const std::string lobbyId = read(prefs, kLobbyId);
  // Set before the switch, because the branches below may start the network at once.
  if (NetworkManager* net = sessionManager()) net->config.tickRate = kNetworkTickRate;
  switch (mode) {
    case kModeRelayHost:
      CreateRelay(true, true);
      break;
    case kModeRelayClient:
      JoinRelay(lobbyId);
      break;
    case kModeSolo:
      CreateServerLocal();
      break;
    case kModeDirectHost:
      CreateServerDirect();
      break;
    case kModeDirectClient:
      JoinDirect();
      break;
    default:
      break;  // an unknown mode leaves the scene without a session
  }
}

// Written as an exclusion: any value other than the solo and the two direct modes answers true.
bool modeHasLobby(int mode) { return mode != kModeSolo && mode != kModeDirectHost && mode != kModeDirectClient; }

void NexoRelay::failStart(std::string_view explanation, std::string_view failure) {
  game().log().error(failure);
  // The log gets the bare failure, while the preference gets the explanation in front of it. It is
  // written before the menu loads, so the text is there when that scene starts.
  write(prefsOf(game()), kError, std::string(explanation) + std::string(failure));
  game().scenes().load(kMenuSceneIndex);
}

void NexoRelay::showLoadingScreen(bool shown) {
  if (GameObject* overlay = loadingScreen.get()) overlay->setActive(shown);
}

void hideTaggedLoadingScreen(Game& game) {
  if (GameObject* overlay = game.findWithTag(kLoadingScreenTag)) overlay->setActive(false);
}

// Looked up by tag on each call; null when the object or its NetworkManager is missing, which
// callers must check.
NetworkManager* NexoRelay::sessionManager() {
  GameObject* holder = game().findWithTag(kMultiplayerObjTag);
  return holder ? holder->getComponent<NetworkManager>() : nullptr;
}

void NexoRelay::CreateServerLocal() {
  NetworkManager* net = sessionManager();
  if (!net) {
    game().log().error("No object tagged \"{}\" with a NetworkManager: solo play cannot start", kMultiplayerObjTag);
    return;
  }
  // No other peer relies on the solo port, so while another program holds it
  // the next free one serves, as it does for headless rides.
  const uint16_t first = game().context().get<SoloPort>().port;
  auto* udp = dynamic_cast<UdpTransport*>(net->transport());
  // Only a UDP transport lets the port be changed here, so any other transport gets a single try.
  const int tries = udp ? kSoloPortsToTry : 1;
  for (int i = 0; i < tries; ++i) {
    const auto port = static_cast<uint16_t>(first + i);
    if (udp) udp->setConnectionData(kSoloAddress, port);
    // A failed start moves on to the next port: from 7000, the third try uses 7002.
    if (!net->startHost()) continue;
    if (i > 0) game().log().info("solo play listens on {}:{}: port {} is taken", kSoloAddress, port, first);
    // Connected only after a successful start, so a failed try has no handler that could load the
    // menu.
    returnToMenuWhenTheSessionStops(*net);
    return;
  }
  // A host that cannot listen would leave the player in an empty city: go back
  // to the menu with the reason instead, as a failed online start does.
  failStart(kSoloStartFailedText,
            fmt::format("as portas {} a {} de {} estão ocupadas", first, first + tries - 1, kSoloAddress));
}

void NexoRelay::returnToMenuWhenTheSessionStops(NetworkManager& net) {
  // The handlers capture the Game and not this object, so they do not depend on its lifetime.
  Game& g = game();
  handlersOn_ = &net;
  serverStopped_ = net.onServerStopped.connect([&g](bool) { g.scenes().load(kMenuSceneIndex); });
  clientStopped_ = net.onClientStopped.connect([&g](bool) { g.scenes().load(kMenuSceneIndex); });
}

void NexoRelay::forgetStopHandlers() {
  // The connection ids belong to the manager held in handlersOn_, so they are disconnected from
  // that one and not from a fresh lookup. The reset makes a second call do nothing.
  if (NetworkManager* net = handlersOn_.get()) {
    net->onServerStopped.disconnect(serverStopped_);
    net->onClientStopped.disconnect(clientStopped_);
    net->onClientConnected.disconnect(clientConnected_);
    net->onClientDisconnected.disconnect(clientDisconnected_);
    net->onClientStarted.disconnect(clientStarted_);
  }
  handlersOn_.reset();
}

}  // namespace rl

// Sessions of the local network: a host that listens on every interface and
// clients that connect to its address, with no sign-in, lobby or relay. The
// stored address and port come from the preference file and are checked
// again here before they are used.
#include <fmt/format.h>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/udp_transport.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/direct_address.h"
#include "game/session/nexo_relay.h"

namespace rl {
namespace {

UdpTransport* udpOf(NetworkManager& net) { return dynamic_cast<UdpTransport*>(net.transport()); }

}  // namespace

void NexoRelay::CreateServerDirect() {
  NetworkManager* net = sessionManager();
  const auto port = portFromNumber(read(prefsOf(game()), kDirectPort));
  if (!net || !port) return failStart(kDirectHostFailedText, "porta inválida ou sessão ausente");
  if (UdpTransport* udp = udpOf(*net)) udp->setConnectionData(kEveryInterface, *port);
  if (!net->startHost()) return failStart(kDirectHostFailedText, fmt::format("a porta {} está ocupada", *port));
  game().log().info("local network host listening on port {}", *port);
  returnToMenuWhenTheSessionStops(*net);
}

void NexoRelay::JoinDirect() {
  PreferenceStore& prefs = prefsOf(game());
  const auto address = hostAddressFromTyped(read(prefs, kDirectAddress));
  const auto port = portFromNumber(read(prefs, kDirectPort));
  NetworkManager* net = sessionManager();
  if (!net || !address || !port) return failStart(kDirectJoinFailedText, "(endereço ou porta inválidos)");
  const std::string where = fmt::format("{}:{}", *address, *port);
  game().log().info("connecting to {}", where);
  showLoadingScreen(true);
  if (UdpTransport* udp = udpOf(*net)) udp->setConnectionData(*address, *port);
  watchTheDirectHost(*net, where);
  if (!net->startClient()) failStart(kDirectJoinFailedText, where);
}

void NexoRelay::watchTheDirectHost(NetworkManager& net, std::string where) {
  Game& g = game();
  handlersOn_ = &net;
  clientStopped_ = net.onClientStopped.connect([&g](bool) { g.scenes().load(kMenuSceneIndex); });
  clientConnected_ = net.onClientConnected.connect([this, &g](ClientId) {
    reachedHost_ = true;
    hideTaggedLoadingScreen(g);
  });
  // A client that never got in was not sent away by a host: it tells where it could not reach.
  clientDisconnected_ = net.onClientDisconnected.connect([this, &g, where](ClientId) {
    write(prefsOf(g), kError, reachedHost_ ? std::string(kHostClosedText) : kDirectJoinFailedText + where);
  });
}

}  // namespace rl

#pragma once
// The session component of the play scene. On its first frame it reads the
// session mode the menu stored and starts the networking layer accordingly:
//
// - mode 0, relay host (CreateRelay): a relay allocation for "LobbyMaxPlayers"
//   connections, a lobby named "LobbyName" that lists the allocation's join
//   code (member data "START_KEY") and the game's version (public "VERSION"),
//   then the host start over the relay transport ("dtls"). While the session
//   runs, LobbyHeartBeat and Checker keep it healthy (nexo_relay_upkeep.cpp).
// - mode 1, relay client (JoinRelay): joins the lobby stored under "ID", then
//   its relay allocation by the lobby's join code, and starts as a client;
//   the end of the session sends the player back to the menu.
// - mode 2, solo play (CreateServerLocal): a local host on 127.0.0.1:27015, or
//   the next free port while another program holds it.
// - mode 10, direct host (CreateServerDirect): a host of the local network,
//   listening on every interface at "DirectPort"; no online service involved.
// - mode 11, direct client (JoinDirect): a client of "DirectAddress":"DirectPort".
// Any other mode starts nothing.
//
// A start that fails logs the failure, stores its explanation under "error"
// and loads the menu; for the relay host that covers the sign-in and the
// lobby creation as well as the relay calls. The starts run as routines of
// this component: a start still waiting on a service when the component goes
// away (the play scene left) is abandoned, and its answer touches nothing.
//
// Background: the application is in the background while its window is
// minimised (the platform layer's pause notification). A window that only
// loses keyboard focus to another window stays in the foreground, so
// switching to a chat program does not end a hosted session.
//
// Leaving (DestroyThis, the play scene unloaded, Checker, a failed heartbeat)
// deletes the host's lobby or removes a client from its lobby, destroys the
// networking manager's object and returns to the menu.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/signal.h"
#include "engine/services/lobby_types.h"
#include "engine/services/relay_client.h"

namespace rl {

class NetworkManager;
class OnlineServices;

/// Tag of the object that carries the NetworkManager and its transport.
inline constexpr const char* kMultiplayerObjTag = "MultiplayerObj";
/// Tag of the play scene's full-screen loading overlay.
inline constexpr const char* kLoadingScreenTag = "LoadingScreen";
/// Where solo play listens.
inline constexpr const char* kSoloAddress = "127.0.0.1";
inline constexpr uint16_t kSoloPort = 27015;
/// Where this game's solo play listens on the loopback address, in the game's
/// Context: kSoloPort unless a test moves it to a free one.
struct SoloPort {
  uint16_t port = kSoloPort;
};
/// The scene every end of a session returns to.
inline constexpr int kMenuSceneIndex = 1;
/// The play scene, where the session lives.
inline constexpr int kPlaySceneIndex = 2;

/// Lobby data keys a relay host publishes.
inline constexpr const char* kStartKey = "START_KEY";
inline constexpr const char* kVersionKey = "VERSION";
/// Pause between two heartbeat cycles of a relay host, real time.
inline constexpr float kHeartbeatSeconds = 13.f;
/// Game time before the background check starts, and its grace period.
inline constexpr float kCheckerFirstWaitSeconds = 10.f;
inline constexpr float kBackgroundGraceSeconds = 10.f;

/// Stored under "error" when a relay host cannot start, followed by the failure's message.
inline constexpr const char* kHostStartFailedText =
    "Não foi possivel estabelecer uma conexão com o servidor, por favor cheque sua conexão a internet. \nError message: ";
/// Stored under "error" when a client cannot join, followed by the failure's message.
inline constexpr const char* kJoinFailedText =
    "Não foi possivel se conectar, Talvez o Host tenha fechado o servidor ou o servidor está cheio. \nError message: ";
/// Solo play listens on the first free port of this many from the solo port.
inline constexpr int kSoloPortsToTry = 64;
/// Stored under "error" when solo play cannot host (other programs hold every port it tries).
inline constexpr const char* kSoloStartFailedText =
    "Não foi possível iniciar o jogo solo: outros programas ocupam as portas do jogo. \nMensagem de erro: ";
/// Stored under "error" when a relay host's heartbeat finds its allocation gone, followed by the failure's message.
inline constexpr const char* kHeartbeatFailedText =
    "Não foi possivel continuar uma conexão com o servidor, cheque se a sua conexão a internet é estavel. Se o "
    "problema persistir reinicie o jogo. \nMensagem de Erro: ";
/// Stored under "error" on a client when its host went away.
inline constexpr const char* kHostClosedText = "O Host fechou o servidor.";
inline constexpr const char* kHostClosedUnexpectedlyText = "O Host fechou o servidor inesperadamente";
/// Stored under "error" when a direct host cannot listen, followed by the reason.
inline constexpr const char* kDirectHostFailedText = "Não foi possível hospedar na rede local. \nMensagem de erro: ";
/// Stored under "error" when a direct client never reached its host, followed by the address.
inline constexpr const char* kDirectJoinFailedText = "Não foi possível se conectar ao host em ";
/// Every interface, where a direct host listens.
inline constexpr const char* kEveryInterface = "0.0.0.0";

/// The failure's message when nobody provides the online services to this game.
inline constexpr const char* kServicesUnavailable = "os serviços online não estão disponíveis";

class NexoRelay : public NetworkBehaviour {
 public:
  /// Full-screen loading overlay of the play scene.
  Ref<GameObject> loadingScreen;
  /// Declared with the scene; nothing uses it.
  Ref<GameObject> controlsScreen;
  /// The lobby this peer created (host) or joined (client).
  services::LobbyRecord lobby;
  /// The relay allocation this peer hosts; absent on clients and in solo play.
  std::optional<services::RelayAllocation> lobbyAll;
  /// Session mode read on the first frame; -1 until then.
  int32_t mode = -1;
  /// True while the application is in the background (its window minimised).
  bool isInBackground = false;

  void start() override;
  void onApplicationPause(bool paused) override;
  /// The shutdown: leaves the lobby and ends the networking session.
  void onDestroy() override;

  /// Synchronous local-host start of solo play.
  void CreateServerLocal();
  /// Relay-host start: a new session listed in the lobby service.
  void CreateRelay(bool createLobby, bool willAppearloadingScreen);
  /// Relay-client start: joins the listed session `lobbyId`.
  void JoinRelay(const std::string& lobbyId);
  /// Local-network host start: listens on every interface at "DirectPort".
  void CreateServerDirect();
  /// Local-network client start: connects to "DirectAddress":"DirectPort".
  void JoinDirect();
  /// Destroys this component, which ends the session (bound to the play screen's leave control).
  void DestroyThis();

 private:
  Routine relayHostStart(bool showLoadingScreen);
  Routine relayClientStart(std::string lobbyId);
  Routine LobbyHeartBeat(std::string lobbyID, float waitTimeSeconds);
  Routine Checker();
  /// The leave steps with the lobby call sent without waiting for its outcome.
  void leaveAtOnce();

  NetworkManager* sessionManager();
  void useRelayEndpoint(NetworkManager& net, const services::RelayAllocation& allocation);
  void returnToMenuWhenTheSessionStops(NetworkManager& net);
  void watchTheHostGoAway(NetworkManager& net);
  void watchTheDirectHost(NetworkManager& net, std::string where);
  void forgetStopHandlers();
  void showLoadingScreen(bool shown);
  /// A failed start: the failure in the log, its explanation for the menu, and back to the menu.
  void failStart(std::string_view explanation, std::string_view failure);

  Ref<NetworkManager> handlersOn_;
  bool reachedHost_ = false;
  Signal<bool>::Id serverStopped_ = 0;
  Signal<bool>::Id clientStopped_ = 0;
  Signal<ClientId>::Id clientConnected_ = 0;
  Signal<ClientId>::Id clientDisconnected_ = 0;
  Signal<>::Id clientStarted_ = 0;
};

/// Whether leaving a session of `mode` involves the lobby service (not for solo and direct sessions).
bool modeHasLobby(int mode);

/// Hides the active object tagged "LoadingScreen", if there is one.
void hideTaggedLoadingScreen(Game& game);

}  // namespace rl

#pragma once
// The session component of the play scene. On its first frame it reads the
// session mode the menu stored and starts the networking layer accordingly.
//
// Solo play (mode 2) hosts a local session on the loopback address: the
// transport of the object tagged "MultiplayerObj" is pointed at 127.0.0.1,
// port 27015 (or the next free one while another program holds it), the
// manager starts as host, and the end of the session, server
// or client side, returns to the menu scene. Relay sessions (modes 0 and 1)
// need the online services, which this build does not reach yet: those
// starts fail the way an unreachable service fails them, with the failure
// text stored under "error" and the menu loaded. Any other mode starts nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/signal.h"

namespace rl {

class NetworkManager;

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
/// The failure's message while this build has no online services.
inline constexpr const char* kServicesUnavailable = "os serviços online não estão disponíveis nesta versão do jogo";

class NexoRelay : public NetworkBehaviour {
 public:
  /// Full-screen loading overlay of the play scene.
  Ref<GameObject> loadingScreen;
  /// Declared with the scene; nothing uses it.
  Ref<GameObject> controlsScreen;
  /// Session mode read on the first frame; -1 until then.
  int32_t mode = -1;
  /// True while the application does not have focus.
  bool isInBackground = false;

  void start() override;
  void onApplicationFocus(bool focused) override { isInBackground = !focused; }
  /// Leaving the play scene ends the session; its stop is not a reason to
  /// load the menu again, so the handlers go first.
  void onDestroy() override;

  /// Synchronous local-host start of solo play.
  void CreateServerLocal();
  /// Relay-host start: a new session listed in the lobby service.
  void CreateRelay(bool createLobby, bool willAppearloadingScreen);
  /// Relay-client start: joins the listed session `lobbyId`.
  void JoinRelay(const std::string& lobbyId);

 private:
  NetworkManager* sessionManager();
  void returnToMenuWhenTheSessionStops(NetworkManager& net);
  void forgetStopHandlers();
  /// A failed start: the failure in the log, its explanation for the menu, and back to the menu.
  void failStart(std::string_view explanation, std::string_view failure);

  Ref<NetworkManager> handlersOn_;
  Signal<bool>::Id serverStopped_ = 0;
  Signal<bool>::Id clientStopped_ = 0;
};

}  // namespace rl

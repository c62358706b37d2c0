#pragma once
// The lobby browser of the menu: the list of published sessions (a row per
// lobby, newest first, a further page appended when the list is scrolled to
// its end), the form that hosts a new session, and joining a listed one. It
// only talks to the lobby service and hands the play scene the session mode
// and the lobby's identity through the preferences.
//
// Paging: Continue(v) is bound to the list's scroll value, which falls to 0
// at the end of the list. A page is asked for 1.2 s (real time) after the
// scroll reached v <= 0.1, once the previous page had records; a failed page
// leaves `refreshing` set, so no further page loads while the menu lives.
// On its first frame it leaves the lobbies an earlier session left this
// player in; every frame it shows the outdated notice when a row asked for it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/services/lobby_types.h"
#include "engine/ui/text.h"

namespace rl {

/// Scroll value at or below which the next page is loaded, and the real-time wait before it.
inline constexpr float kNextPageScrollValue = 0.1f;
inline constexpr float kNextPageWaitSeconds = 1.2f;

class MultiplayerManager : public Behaviour {
 public:
  /// Container of the list rows.
  Ref<GameObject> ContentParent;
  /// Template id of a list row; the row carries a ServerPanelManager.
  std::string ServerPanelPrefab;
  /// The display label of the name input (with its end marker).
  Ref<Text> ServerName;
  /// The chosen maximum number of players, as decimal digits.
  Ref<Text> PlayerAmount;
  /// Shown when the typed name is refused.
  Ref<GameObject> warning;
  /// The records of the last page received; absent until the first refresh completes.
  std::optional<std::vector<services::LobbyRecord>> lobbies;
  services::LobbyQueryOptions queryOptions;
  services::LobbyQueryResponse response;
  /// The notice that the game is outdated.
  Ref<GameObject> DesatualizadoMessage;
  /// A following page is being loaded.
  bool refreshing = false;
  /// How the menu hands over to the play scene once the session's mode and
  /// lobby are stored (the menu puts its interstitial in between); when unset
  /// the play scene loads at once.
  std::function<void()> toPlayScene;

  void start() override;
  void update() override;

  /// Lists the first page anew (does nothing while not signed in).
  void Refresh();
  /// The list's scroll value changed to `v`.
  void Continue(float v);
  /// Validates the typed name and starts hosting.
  void Host();
  /// Starts joining the lobby with that id.
  void Join(const std::string& lobby);
  /// Leaves the menu for the play scene through `toPlayScene`.
  void LoadPlayScene();

 private:
  Routine leaveStaleLobbies();
  Routine listFirstPage();
  Routine LoadSalas();
  void addRows(const services::LobbyQueryResponse& page);
};

/// The options of a new listing: every lobby (available slots > "-1"), newest first.
services::LobbyQueryOptions lobbyListingOptions();

}  // namespace rl

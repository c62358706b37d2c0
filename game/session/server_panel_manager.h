#pragma once
// One row of the lobby list: the lobby's name, its players over its maximum,
// the host's version, and a fill picture chosen by the fill ratio. A row of
// another version than the game's is tinted red and its join button does
// nothing; a row whose host runs a newer game asks the menu (through the
// preference "message") to show the outdated notice.
//
// Everything shown comes from another player's lobby: the name and the
// version are cut and cleaned of control characters before they are shown.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/services/lobby_types.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/session/players_indicator.h"

namespace rl {

/// Longest lobby name and version a row shows, in code points.
inline constexpr size_t kShownNameLength = 32;
inline constexpr size_t kShownVersionLength = 16;
/// A row whose lobby runs another version.
inline constexpr Color kOtherVersionTint{1, 0, 0, 1};

class ServerPanelManager : public Behaviour {
 public:
  /// Object with a Text: the lobby's name.
  Ref<GameObject> ServerName;
  /// Object with a Text: players, "/", maximum.
  Ref<GameObject> PlayerCount;
  Ref<Text> Version;
  Ref<Image> Indicator;
  std::vector<PlayersIndicator> Indicators;
  /// Preview switch for editing the row: shows the band of PlayerModifier.
  bool simulate = false;
  float PlayerModifier = 0;
  /// The lobby shown; set right after the row is made.
  services::LobbyRecord lobby;

  void start() override;
  void update() override;
  /// Bound to the row's button: joins the lobby when its version is the game's.
  void Join();

 private:
  std::string lobbyVersion() const;
  void showBand(float ratio);
};

/// Players over maximum as the row shows them ("2/5").
std::string playerCountText(int players, int maxPlayers);

}  // namespace rl

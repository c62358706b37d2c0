#pragma once
// The row of the lobby list: a ServerPanelManager over a background, with the
// lobby's name, its players over its maximum, a fill bar, the host's version,
// the round trip to the lobby's relay node and the "Entrar" button.
#include "engine/core/game.h"

namespace rl {

/// Template id of a lobby row.
inline constexpr const char* kLobbyRowTemplateId = "Sala";
/// Height of a row in the list, canvas units.
inline constexpr float kLobbyRowHeight = 56;

/// Registers (or replaces) the row template.
void registerLobbyRowTemplate(Game& game);

}  // namespace rl

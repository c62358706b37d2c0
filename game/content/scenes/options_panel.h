#pragma once
// The options panel, the same in the menu and on the play screen: volume,
// quality, shadows, render distance, the ad-privacy switch, quitting; on the
// play screen also the control mode and a respawn at a chosen spawn point;
// in the menu the music switch. An "Opções" button opens it; "Fechar" puts it away.
#include "engine/ui/canvas.h"

namespace rl {

enum class OptionsPlace { Menu, Play };

/// Builds the panel (hidden) and the button that opens it at `buttonAnchor` + `buttonAt`.
void buildOptionsPanel(Game& game, Canvas& canvas, OptionsPlace place, Vec2 buttonAnchor, Vec2 buttonAt);

}  // namespace rl

#pragma once
// The play screen's chat console, at the bottom centre of the screen: the lines of the
// session's chat over a dim backdrop, the input where the player types and
// "Enviar" (Return in the input sends too). The console's object holds, in
// this order, the scrolling list of lines, the send button and the input, as
// Console expects. The list follows the newest line unless the player has
// scrolled up to read older ones.
#include "engine/core/game.h"

namespace rl {

/// Template id of one chat line.
inline constexpr const char* kChatLineTemplateId = "Linha do chat";

/// Builds the console under the play screen's root and registers the line template.
GameObject& addChatConsole(Game& game, GameObject& screen);

}  // namespace rl

#pragma once
// The play scene's chat console: the player types a line and sends it as the
// `message` of the local bike, and every peer's copy of that bike turns the
// change into a line here (MotoController::AddToConsole), the sender's
// included. A text sent twice in a row changes nothing and shows once.
//
// Layout: the console's first child is the scrolling area, whose first child
// holds the lines; the third child is the text input. The console keeps the
// last kConsoleLines lines: older ones are removed, since lines arrive from
// other players at network rate and an unbounded list would grow without end.
// Lines are another player's text: malformed UTF-8 ends one and control
// characters are dropped before it is shown.
#include <string>

#include "engine/core/ref.h"
#include "game/bike/chat_console.h"

namespace rl {

inline constexpr int kConsoleLines = 200;
/// Longest chat line shown, in code points (a name, ": " and a 509-byte message fit).
inline constexpr size_t kConsoleLineLength = 560;

class Console : public ChatConsole {
 public:
  /// Template id of one chat line; it carries a Text (on itself or a child).
  std::string TextBoxPrefab;
  /// The scrolling area; its first child holds the lines.
  Ref<GameObject> scroll;
  /// The text input where the player types.
  Ref<GameObject> message;

  void start() override;
  /// Sends the typed text as the local bike's message, and clears the input.
  void MessageSend();
  void MessageAppend(std::string text) override;
};

}  // namespace rl

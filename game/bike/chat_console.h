#pragma once
// What the bike controller needs of the play scene's chat console: a place to
// append one chat line. A scene's console component derives from this, so
// the bike library does not depend on whatever draws the console; a scene
// without one (no scene has one yet) simply shows no chat lines.
#include <string>

#include "engine/net/network_behaviour.h"

namespace rl {

class ChatConsole : public NetworkBehaviour {
 public:
  /// Adds one line with the given text below the lines already shown.
  virtual void MessageAppend(std::string text) = 0;
};

}  // namespace rl

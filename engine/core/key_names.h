#pragma once
// Keyboard keys by name, as ride scripts and stored settings write them:
// "A".."Z", "0".."9", "Space", "Escape", "Return", "Tab", "Backspace",
// "LeftShift", "LeftCtrl", "Up", "Down", "Left", "Right", "F1".."F12". Names
// are case-sensitive.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/input.h"

namespace rl {

std::optional<Key> keyByName(std::string_view name);
/// The name keyByName reads back; empty for Key::Count.
std::string keyName(Key key);

}  // namespace rl

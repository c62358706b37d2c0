#pragma once
// Keyboard keys by the names ride scripts use: "A".."Z", "0".."9", "Space",
// "Escape", "Return", "Tab", "Backspace", "LeftShift", "LeftCtrl", "Up",
// "Down", "Left", "Right", "F1".."F12". Names are case-sensitive.
#include <optional>
#include <string_view>

#include "engine/core/input.h"

namespace rl {

std::optional<Key> keyByName(std::string_view name);

}  // namespace rl

#pragma once
// SDL keyboard scancodes (physical key positions) to the engine's keys.
#include <optional>

#include <SDL_scancode.h>

#include "engine/core/input.h"

namespace rl {

/// The engine key of a scancode; both shifts and both controls map to the
/// left ones, Android's back button to Escape. nullopt for keys the engine
/// does not name.
std::optional<Key> keyFromScancode(SDL_Scancode scancode);

}  // namespace rl

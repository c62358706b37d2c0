#pragma once
// The player's UI size, in tenths of the laid-out size (kUiSizeMin ...
// kUiSizeMax, stored under "UiSize"), applied to every screen-space canvas
// through UiScale.
#include "engine/core/game.h"

namespace rl {

/// The stored size; a stored value out of range is clamped into it (with a log line).
int storedUiSize(Game& game);
/// Clamps `tenths`, stores it and applies it at once.
void setUiSize(Game& game, int tenths);
/// Applies the stored size (at start-up).
void applyStoredUiSize(Game& game);

}  // namespace rl

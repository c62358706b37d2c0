/*
 * Keeps the UI size as whole tenths in the preferences and turns it into the UiScale factor.
 * Start-up and later changes share the same limits and the same apply step.
 */
#include "game/menus/ui_size.h"

#include <algorithm>

#include "engine/ui/ui_scale.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {
namespace {

void apply(Game& game, int tenths) { game.context().get<UiScale>().factor = static_cast<float>(tenths) / 10.f; }

}  // namespace

int storedUiSize(Game& game) {
  const int stored = read(prefsOf(game), kUiSize);
  const int size = std::clamp(stored, kUiSizeMin, kUiSizeMax);
  // The clamped size is returned but not written back, so the warning comes again on each read
  // until setUiSize stores a valid one.
  if (size != stored) game.log().warn("Tamanho da interface guardado fora de {}..{}: {}, usando {}", kUiSizeMin, kUiSizeMax, stored, size);
  return size;
}

void setUiSize(Game& game, int tenths) {
  const int size = std::clamp(tenths, kUiSizeMin, kUiSizeMax);
  write(prefsOf(game), kUiSize, size);
  apply(game, size);
}

void applyStoredUiSize(Game& game) { apply(game, storedUiSize(game)); }

}  // namespace rl

#pragma once
// "Teclas": the driving keys, one row per action with its keys on a button;
// pressing a row's button waits for the new key (KeyRebinder), "Restaurar
// padrão" gives every action its default keys back, Esc or "Fechar" closes.
// Built hidden over the options panel; returns its root to show.
#include "engine/core/game.h"

namespace rl {

GameObject& buildKeyBindingsPanel(Game& game);

}  // namespace rl

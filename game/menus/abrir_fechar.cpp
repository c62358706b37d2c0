/*
 * Switches the active state of whichever object the caller passes, keeping no state.
 */
#include "game/menus/abrir_fechar.h"

#include "engine/core/object.h"

namespace rl {

void AbrirFechar::showIt(GameObject& obj) { obj.setActive(true); }
void AbrirFechar::hideIt(GameObject& obj) { obj.setActive(false); }

}  // namespace rl

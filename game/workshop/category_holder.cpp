/*
 * Handles a press on a category entry: the camera is framed first, then the first OficinaMenu
 * found is given the category to list.
 */
#include "game/workshop/category_holder.h"

#include "engine/core/game.h"
#include "game/workshop/category.h"
#include "game/workshop/oficina_controller.h"
#include "game/workshop/oficina_menu.h"

namespace rl {

void CategoryHolder::GetPieces() {
  Category* chosen = category.get();
  if (!chosen) return;
  OficinaController::FrameCategory(game(), chosen->pivotPoint(), chosen->height, chosen->radius);
  if (auto menus = game().findAll<OficinaMenu>(); !menus.empty()) menus.front()->GetPieces(*chosen);
}

}  // namespace rl

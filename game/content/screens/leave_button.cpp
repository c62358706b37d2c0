#include "game/content/screens/leave_button.h"

#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "game/session/nexo_relay.h"

namespace rl {

void addLeaveButton(Game& game, GameObject& screen) {
  auto& leave = createWidget<Button>(game, "Sair", screen.transform(), {0.5f, 1}, {-200, -40}, {140, 56});
  addLabel(leave, "Sair", 30);
  leave.onClick.addListener([&game] {
    // Found at the click: the session component may already be gone.
    if (auto sessions = game.findAll<NexoRelay>(); !sessions.empty()) sessions.front()->DestroyThis();
  });
}

}  // namespace rl

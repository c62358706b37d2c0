#include "game/content/screens/leave_button.h"

#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "game/session/nexo_relay.h"

namespace rl {

void addLeaveButton(Game& game, GameObject& screen) {
  // Right of the speed readout, anchored with it so that no screen width
  // brings them together, and above the line where the crash screen's button
  // starts in the top middle.
  auto& leave = createWidget<Button>(game, "Sair", screen.transform(), {0, 1}, {318, -30}, {140, 56});
  addLabel(leave, "Sair", 30);
  leave.onClick.addListener([&game] {
    // Found at the click: the session component may already be gone.
    if (auto sessions = game.findAll<NexoRelay>(); !sessions.empty()) sessions.front()->DestroyThis();
  });
}

}  // namespace rl

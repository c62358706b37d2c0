/*
 * Gathers the pieces the scene builders need behind a few plain calls, each handing the work to
 * the subsystem that owns it. Registration fills in fittings and templates, playableBikeTemplates
 * lists the template ids that the play scene passes to the player spawner, and addPlayScreen hangs
 * the on-screen controls on one root object.
 */
#include "game/content/scenes/play_scene_parts.h"

#include "game/camera/play_camera.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/bikes/effects_content.h"
#include "game/content/delivery/delivery_content.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "game/content/rider/rider_content.h"
#include "game/content/rider/trick_content.h"
#include "game/content/screens/chat_console_screen.h"
#include "game/content/screens/leave_button.h"
#include "game/content/screens/lobby_code_label.h"
#include "game/content/screens/play_screen.h"
#include "game/content/sounds/bike_sounds.h"
#include "game/content/workshop/workshop_fitting.h"
#include "game/rider/crash/respawn_button.h"

namespace rl {

void registerSubsystemContent(Game& game) {
  // Fittings first: each bike template runs the fittings registered when it is built.
  registerRiderContent(game);
  registerRagdollContent(game);
  registerDeliveryContent(game);
  registerCameraContent(game);
  registerTrickContent(game);
  registerEffectsContent(game);
  registerBikeSoundContent(game);
  // After every fitting that gives a bike a screen canvas: the workshop lists them.
  registerWorkshopContent(game);
  registerBikeTemplates(game);
}

std::vector<std::string> playableBikeTemplates() {
  std::vector<std::string> ids;
  // An id's place in the list is its bike number, so the index order must be kept: three templates
  // give bikeTemplateId(0), (1) and (2).
  for (int i = 0; i < bikeTemplateCount(); ++i) ids.push_back(bikeTemplateId(i));
  return ids;
}

GameObject& addPlayScreen(Game& game) {
  // The root comes first because each call below builds onto it.
  GameObject& screen = buildPlayScreen(game);
  addRespawnButton(game, screen);
  addSignalButtons(game, screen);
  addTrickButtons(game, screen);
  addDeliveryJob(game, screen);
  addLeaveButton(game, screen);
  addChatConsole(game, screen);
  addLobbyCodeLabel(game, screen);
  return screen;
}

void addPlayCamera(Game& game) { buildPlayCamera(game); }

}  // namespace rl

// Each subsystem is called when this build has it (its library defines the
// RL_WITH_* flag through CMake); a missing one leaves its piece out.
#include "game/content/scenes/play_scene_parts.h"

#include "engine/render/camera.h"
#include "game/content/scenes/follow_camera.h"

#ifdef RL_WITH_BIKES
#include "game/content/bikes/bike_templates.h"
#endif
#ifdef RL_WITH_RIDER
#include "game/content/rider/rider_content.h"
#endif
#ifdef RL_WITH_RAGDOLL
#include "game/content/ragdoll/ragdoll_content.h"
#endif
#ifdef RL_WITH_CAMERA
#include "game/camera/play_camera.h"
#endif
#ifdef RL_WITH_SCREENS
#include "game/content/screens/play_screen.h"
#endif
#ifdef RL_WITH_RESPAWN_BUTTON
#include "game/rider/crash/respawn_button.h"
#endif

namespace rl {

void registerSubsystemContent([[maybe_unused]] Game& game) {
#ifdef RL_WITH_BIKES
  registerBikeTemplates(game);
#endif
#ifdef RL_WITH_RIDER
  registerRiderContent(game);
#endif
#ifdef RL_WITH_RAGDOLL
  registerRagdollContent(game);
#endif
#ifdef RL_WITH_CAMERA
  registerCameraContent(game);
#endif
}

std::vector<std::string> playableBikeTemplates() {
  std::vector<std::string> ids;
#ifdef RL_WITH_BIKES
  for (int i = 0; i < bikeTemplateCount(); ++i) ids.push_back(bikeTemplateId(i));
#endif
  return ids;
}

void addPlayScreen([[maybe_unused]] Game& game) {
#ifdef RL_WITH_SCREENS
  [[maybe_unused]] GameObject& screen = buildPlayScreen(game);
#ifdef RL_WITH_RESPAWN_BUTTON
  addRespawnButton(game, screen);
#endif
#endif
}

void addPlayCamera(Game& game) {
#ifdef RL_WITH_CAMERA
  buildPlayCamera(game);
#else
  GameObject& camera = game.create("Main Camera");
  camera.setTag(Camera::kMainCameraTag);
  camera.addComponent<Camera>();
  camera.addComponent<FollowCamera>();
  // Over the first spawn point until a bike appears to follow.
  camera.transform().setPositionAndRotation({3, 4, -182}, Quat::fromEuler(12, 180, 0));
#endif
}

}  // namespace rl

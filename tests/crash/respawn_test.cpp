// The respawn button's visibility and the respawn-point button.
#include <gtest/gtest.h>

#include "engine/ui/ui_builder.h"
#include "game/rider/crash/respawn_button.h"
#include "game/rider/crash/respawn_controller.h"
#include "tests/crash/crash_scene.h"

namespace rl::test {
namespace {

// Drives the respawn button and the respawn controller in a small crash scene. The button's active
// state is read a frame after each change of the bike's dislodged value and has to match it once a
// bike exists. The controller is called directly, first with a tagged player and a point, then
// with neither, where it has to log an error.
TEST(RespawnButton, HiddenUntilTheLocalBikeExistsThenShownExactlyWhileTheRiderIsDown) {
  CrashScene scene;
  Canvas& screen = createCanvas(scene.game, "Play Screen");
  addRespawnButton(scene.game, screen.gameObject());
  GameObject* button = scene.game.find(kRespawnButtonName);
  ASSERT_NE(button, nullptr);
  // Several frames without a bike show that the button stays hidden, not merely that it starts
  // hidden.
  scene.frame(3);
  EXPECT_FALSE(button->activeSelf()) << "no bike yet";

  MotoStatus& status = scene.bike();
  scene.frame();
  EXPECT_FALSE(button->activeSelf());
  status.dislodged.setValue(true);
  scene.frame();
  EXPECT_TRUE(button->activeSelf());
  status.dislodged.setValue(false);
  scene.frame();
  EXPECT_FALSE(button->activeSelf());
}

TEST(RespawnController, MovesThePlayerToTheRespawnPointKeepingItsRotation) {
  CrashScene scene;
  MotoStatus& status = scene.bike();
  status.gameObject().setTag("Player");
  CrashScene::bodyOf(status).setRotation(Quat::fromEuler(0, 40, 0));
  GameObject& point = scene.game.create("respawn point");
  // The point is given no rotation, so a heading that is still 40 afterwards must be the player's
  // own and not one copied from the point.
  point.transform().setPosition({10, 1, -4});
  auto& controller = scene.game.create("button").addComponent<RespawnController>();
  controller.respawnPoint = point.transform();
  scene.frame();
  controller.RespawnPlayer();
  scene.frame();
  EXPECT_NEAR(distance(status.transform().position(), {10, 1, -4}), 0, 0.05f);
  EXPECT_NEAR(status.transform().eulerAngles().y, 40, 0.01f);
}

TEST(RespawnController, LogsWhenThePlayerOrThePointIsMissing) {
  CrashScene scene;
  auto& controller = scene.game.create("button").addComponent<RespawnController>();
  scene.frame();
  controller.RespawnPlayer();
  // Calling back() on an empty list is undefined, so the test stops here if nothing was logged.
  ASSERT_FALSE(scene.game.log().capturedErrors().empty());
  EXPECT_EQ(scene.game.log().capturedErrors().back(), "Player ou respawnPoint não encontrado");
}

}  // namespace
}  // namespace rl::test

/*
 * Once a frame, places the first child of each remote bike's NamePlate at a fixed world height
 * over the bike and, when there is a camera to face, rotates it.
 */
#include "game/session/show_names.h"

#include "engine/core/game.h"
#include "game/bike/moto_controller.h"
#include "game/camera/moto_camera.h"

namespace rl {

void ShowNames::lateUpdate() {
  const MotoCamera* camera = game().findFirst<MotoCamera>([](const MotoCamera&) { return true; });
  const bool turnToCamera = MotoController::Owner(game()) != nullptr && camera;
  game().forEachFound<MotoController>([&](MotoController& bike) {
    if (bike.isOwner()) return;
    GameObject* plate = bike.NamePlate.get();
    if (!plate || plate->transform().childCount() == 0) return;
    Transform& body = *plate->transform().child(0);
    body.setPosition(bike.transform().position() + Vec3::up() * kNamePlateHeight);
    if (!turnToCamera) return;
    const Vec3 away = body.position() - camera->transform().position();
    // With camera and plate at the same point there is no direction to turn to, so the rotation is
    // left alone.
    if (away.sqrLength() > 0) body.setRotation(Quat::lookRotation(away, Vec3::up()));
  });
}

}  // namespace rl

#include "game/session/show_names.h"

#include "engine/core/game.h"
#include "game/bike/moto_controller.h"
#include "game/camera/moto_camera.h"

namespace rl {

void ShowNames::lateUpdate() {
  const std::vector<MotoCamera*> cameras = game().findAll<MotoCamera>();
  const bool turnToCamera = MotoController::Owner(game()) != nullptr && !cameras.empty();
  for (MotoController* bike : game().findAll<MotoController>()) {
    if (bike->isOwner()) continue;
    GameObject* plate = bike->NamePlate.get();
    if (!plate || plate->transform().childCount() == 0) continue;
    Transform& body = *plate->transform().child(0);
    body.setPosition(bike->transform().position() + Vec3::up() * kNamePlateHeight);
    if (!turnToCamera) continue;
    const Vec3 away = body.position() - cameras.front()->transform().position();
    if (away.sqrLength() > 0) body.setRotation(Quat::lookRotation(away, Vec3::up()));
  }
}

}  // namespace rl

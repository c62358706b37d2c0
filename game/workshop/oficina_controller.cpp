/*
 * Runs a bike's stay in the workshop, both for the local player's bike and for remote copies. A
 * change of isOnShop reaches OnChanged: the local bike switches canvases, camera and crash status
 * and moves to the spot, while a remote copy is hidden or shown. Each update then holds the local
 * bike in place or keeps hidden remote ones hidden. LocalPlayer, kept in the game's context, tells
 * the copies whether the local rider is inside, and start must have claimed the camera before it
 * can be framed or reset.
 */
#include "game/workshop/oficina_controller.h"

#include <cmath>

#include "engine/core/game.h"
#include "engine/math/scalar.h"
#include "engine/orbit/orbit_rig.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/local_player.h"
#include "game/camera/play_camera.h"
#include "game/camera/trocar_camera.h"
#include "game/camera/workshop_orbit_rig.h"
#include "game/camera/workshop_view.h"
#include "game/rider/crash/moto_status.h"
#include "game/workshop/category.h"
#include "game/workshop/oficina_system.h"

namespace rl {

// One record per game, shared by the OficinaController instances in it. The three real values are
// the orbit and pivot as claimCamera found them, which ResetCamera writes back.
struct OficinaController::LocalPlayer {
  Ref<OficinaController> Owner;
  bool isOnOficina = false;
  Ref<GameObject> pivoCamera;
  float realRadius = 0;
  float realHeight = 0;
  Vec3 realPivoPosition;
};

namespace {

void setShown(GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->setActive(shown);
}

GameObject* childNamed(Transform& root, std::string_view name) {
  for (int i = 0; i < root.childCount(); ++i)
    if (root.child(i)->gameObject().name() == name) return &root.child(i)->gameObject();
  return nullptr;
}

}  // namespace

OficinaController::OficinaController() = default;

OficinaController::LocalPlayer& OficinaController::local(Game& game) { return game.context().get<LocalPlayer>(); }

OficinaController* OficinaController::Owner(Game& game) { return local(game).Owner.get(); }

bool OficinaController::isOnOficina(Game& game) { return local(game).isOnOficina; }

GameObject* OficinaController::pivoCamera(Game& game) { return local(game).pivoCamera.get(); }

OrbitRig* OficinaController::orbitRigCam(Game& game) { return game.context().get<WorkshopOrbitRig>().orbitRigCam.get(); }

void OficinaController::ResetCamera(Game& game) {
  const LocalPlayer& l = local(game);
  if (OrbitRig* rig = orbitRigCam(game)) rig->orbits[OrbitRig::kMiddle] = {l.realHeight, l.realRadius};
  // The saved position is local to the pivot's parent, so it stays right after the bike has moved.
  if (GameObject* pivot = l.pivoCamera.get()) pivot->transform().setLocalPosition(l.realPivoPosition);
}

void OficinaController::FrameCategory(Game& game, Vec3 pivotWorld, float height, float radius) {
  if (GameObject* pivot = pivoCamera(game)) pivot->transform().setPosition(pivotWorld);
  OrbitRig* rig = orbitRigCam(game);
  if (!rig) return;
  rig->orbits[OrbitRig::kMiddle] = {height, radius};
  rig->yAxis.value = 0.5f;
  if (OficinaController* bike = Owner(game)) rig->xAxis.value = headingFacing(bike->transform(), pivotWorld);
}

// The camera goes to the side of the bike the point lies on (the right when
// it lies on the middle line), turned towards the point's end of the bike, so
// the bike's body does not stand between the camera and a piece at its side,
// tail or nose.
float OficinaController::headingFacing(const Transform& bike, Vec3 pivotWorld) {
  const Vec3 local = bike.inverseTransformPoint(pivotWorld);
  const float side = local.x < -kMiddleLine ? -1.f : 1.f;
  // For an unrotated bike and a point on its left with local z 0, side is -1 and towards is (-1,
  // 0, 0), so the result is atan2(1, 0), or 90 degrees. The rig then sits at rotation(90) * (0, 0,
  // -1), which is the -x side, the bike's left.
  const Vec3 towards = bike.transformDirection(Vec3{side, 0, local.z * kEndBias});
  // The rig sits at rotation(heading) * (0, 0, -1) from its point.
  return std::atan2(-towards.x, -towards.z) * kRad2Deg;
}

void OficinaController::start() {
  for (Category* category : categoriesOf(gameObject())) categories.emplace_back(*category);
  localPlayer_ = ridesForLocalPlayer(*this);
  if (localPlayer_) local(game()).Owner = *this;
  onShopChanged_ = isOnShop.onValueChanged.connect([this](bool was, bool now) { OnChanged(was, now); });
  rb = gameObject().getComponent<RigidBody>();
  if (!localPlayer_) {
    // The subscription reports only later changes, so a copy created while its rider is already
    // inside has to apply the current value itself.
    OnChanged(false, isOnShop.value());
    return;
  }
  claimCamera();
}

void OficinaController::claimCamera() {
  LocalPlayer& l = local(game());
  Transform& root = transform();
  GameObject* pivot = childNamed(root, kPivoCameraName);
  GameObject* rigObject = childNamed(root, kOrbitRigName);
  OrbitRig* rig = rigObject ? rigObject->getComponent<OrbitRig>() : nullptr;
  // Assigned even when nothing is found, so a new bike does not go on using the previous bike's
  // pivot or rig.
  l.pivoCamera = pivot ? Ref<GameObject>(*pivot) : Ref<GameObject>();
  game().context().get<WorkshopOrbitRig>().orbitRigCam = rig ? Ref<OrbitRig>(*rig) : Ref<OrbitRig>();
  // ResetCamera returns to these values, so they must be read before any FrameCategory call
  // changes the pivot or the orbit.
  if (pivot) l.realPivoPosition = pivot->transform().localPosition();
  if (rig) {
    l.realRadius = rig->orbits[OrbitRig::kMiddle].radius;
    l.realHeight = rig->orbits[OrbitRig::kMiddle].height;
  }
}

void OficinaController::onDestroy() {
  isOnShop.onValueChanged.disconnect(onShopChanged_);
  LocalPlayer& l = local(game());
  // Only the bike still registered as Owner closes the workshop view; if another has taken its
  // place, the state belongs to that one.
  if (l.Owner.get() != this) return;
  if (l.isOnOficina) showWorkshopView(game(), false);
  l.isOnOficina = false;
}

void OficinaController::OnChanged(bool /*last*/, bool current) {
  if (localPlayer_) {
    enterOrLeave(current);
    return;
  }
  // While the local rider is inside, remote bikes stay hidden whatever their own state;
  // followLocalRider reads isOnShop again when the rider comes out.
  if (isOnOficina(game())) return;
  setRemoteShown(!current);
}

void OficinaController::update() {
  if (localPlayer_) {
    if (isOnShop.value()) holdOnSpot();
    local(game()).isOnOficina = isOnShop.value();
  } else {
    followLocalRider();
  }
  last = isOnOficina(game());
}

void OficinaController::followLocalRider() {
  const bool localInside = isOnOficina(game());
  // last holds the state from the end of the previous update, so this branch runs once per entry
  // or exit. On exit, a bike whose own rider is still in the shop stays hidden.
  if (localInside != last) {
    if (localInside) setRemoteShown(false);
    else if (!isOnShop.value()) setRemoteShown(true);
  }
  childs.keepHidden(transform());
}

void OficinaController::setRemoteShown(bool shown) {
  if (shown) childs.show();
  else childs.hide(transform());
}

void OficinaController::enterOrLeave(bool inside) {
  if (OficinaSystem* system = OficinaSystem::Instance(game())) {
    setShown(system->oficinaCanvas.get(), inside);
    setShown(system->ControllerCanvas.get(), !inside);
  }
  for (Ref<GameObject>& controls : ControllersCanvas) setShown(controls.get(), !inside);
  if (MotoStatus* status = gameObject().getComponent<MotoStatus>()) {
    status->safeTime = kCrashGraceTime;
    status->setEnabled(!inside);
  }
  // Done in both directions, so a bike that leaves also starts from the spot with its bodies at
  // rest.
  moveToSpot();
  if (inside) switchToFirstCamera();
  else ResetCamera(game());
  showWorkshopView(game(), inside, transform().eulerAngles().y);
}

void OficinaController::moveToSpot() {
  OficinaSystem* system = OficinaSystem::Instance(game());
  GameObject* spot = system ? system->oficinaPlace.get() : nullptr;
  if (!spot) return;
  transform().setPosition(spot->transform().position());
  // Every body of the bike (wheels, suspension) moves with the root; none keeps its motion.
  for (RigidBody* body : gameObject().getComponentsInChildren<RigidBody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
}

// Held where the spot is, facing its way; pitch, roll and vertical motion stay the bike's own.
void OficinaController::holdOnSpot() {
  OficinaSystem* system = OficinaSystem::Instance(game());
  GameObject* spot = system ? system->oficinaPlace.get() : nullptr;
  if (!spot) return;
  // Velocity is cleared as well as the pose, since a body left with its motion would drift off the
  // spot between updates.
  if (RigidBody* body = rb.get()) {
    const Vec3 v = body->velocity();
    const Vec3 w = body->angularVelocity();
    body->setVelocity({0, v.y, 0});
    body->setAngularVelocity({w.x, 0, w.z});
  }
  const Vec3 at = spot->transform().position();
  const Vec3 own = transform().eulerAngles();
  const float heading = spot->transform().eulerAngles().y;
  transform().setPositionAndRotation({at.x, transform().position().y, at.z}, Quat::fromEuler(own.x, heading, own.z));
}

void OficinaController::switchToFirstCamera() {
  Transform* canvas = transform().find(kCameraCanvasName);
  TrocarCamera* switcher = canvas ? canvas->gameObject().getComponent<TrocarCamera>() : nullptr;
  if (switcher && !switcher->isCamera1Active) switcher->SwitchCamera();
}

}  // namespace rl

// MotoController's first frame: it takes its bodies and joints, and sets up
// what differs between the owner copy and remote copies.
#include "engine/physics/physics.h"
#include "game/bike/bike_camera_target.h"
#include "game/bike/local_player.h"
#include "game/bike/moto_controller.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

void MotoController::start() {
  const bool owner = isOwner();
  // A bot's bike is owned here too, but it is not the player's.
  const bool players = ridesForLocalPlayer(*this);
  findConsole();
  if (players) giveCameraTarget();
  takeBodiesAndJoints();
  game().time().setTargetFrameRate(60);
  if (owner) publishPlayerName();
  else makeNamePlate();
  if (players) game().context().get<OwnerSlot>().controller = this;
}

void MotoController::findConsole() {
  const std::vector<ChatConsole*> consoles = game().findAll<ChatConsole>();
  if (!consoles.empty()) console = consoles.front();
  messageConnection_ = message.onValueChanged.connect(
      [this](const FixedString512& previous, const FixedString512& current) { AddToConsole(previous, current); });
}

void MotoController::giveCameraTarget() { game().context().get<BikeCameraTarget>().target = transform(); }

void MotoController::takeBodiesAndJoints() {
  // The wheels spin far beyond the default angular speed cap.
  auto takeBody = [](GameObject& object) {
    RigidBody* body = object.getComponent<RigidBody>();
    assert(body && "a bike part that should be a rigid body is not one");
    body->setMaxAngularVelocity(INFINITY);
    return Ref<RigidBody>(body);
  };
  rb = takeBody(gameObject());
  fWheelRb = takeBody(*motoGeometry.fPhysicsWheel);
  if (motoGeometry.hasSecondaryFrontWheel()) secondaryFWheelRb = takeBody(*motoGeometry.secondaryFPhysicsWheel);
  rWheelRb = takeBody(*motoGeometry.rPhysicsWheel);

  fPhysicsWheelConfigJoint = motoGeometry.fPhysicsWheel->getComponent<ConfigurableJoint>();
  if (motoGeometry.hasSecondaryFrontWheel())
    secondaryFPhysicsWheelConfigJoint = motoGeometry.secondaryFPhysicsWheel->getComponent<ConfigurableJoint>();
}

void MotoController::publishPlayerName() {
  // A stored name longer than the fixed text holds is cut at a whole character.
  playerName.setValue(FixedString32(read(prefsOf(game()), kPlayerName)));
}

void MotoController::makeNamePlate() {
  Transform& body = transform();
  NamePlate = game().templates().instantiate(NamePlatePrefab, body.position(), body.rotation(), &body);
}

}  // namespace rl

#include "game/bike/controls/mobile_controller0.h"

#include <cmath>

#include "engine/core/game.h"
#include "engine/math/scalar.h"
#include "engine/ui/navigation_scope.h"
#include "engine/window/gamepad.h"
#include "game/bike/controls/stick_reading.h"
#include "game/bike/moto_controller.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

namespace {

MobileButtonHandler* buttonTagged(Game& game, const char* tag) {
  GameObject* object = game.findWithTag(tag);
  return object ? object->getComponent<MobileButtonHandler>() : nullptr;
}

/// One frame of following the joystick: dt x 2.5 of the way to the target, at most all of it.
float follow(float current, float target, float dt) {
  constexpr float kFollowRate = 2.5f;  // per second
  return current + (target - current) * clamp01(dt * kFollowRate);
}

}  // namespace

void MobileController0::start() {
  findButtons();
  motoController = gameObject().getComponent<MotoController>();
  // Describes the joystick as it was authored, before the look-up below.
  const Joystick* authored = joystick.get();
  game().log().info("{} nadaaaa", authored ? authored->gameObject().name() : std::string());
  const std::vector<Joystick*> sticks = game().findAll<Joystick>();
  joystick = sticks.empty() ? nullptr : sticks.front();
  applyStoredModeToLocalBike();
}

void MobileController0::findButtons() {
  backward = buttonTagged(game(), kBackwardTag);
  left = buttonTagged(game(), kLeftTag);
  right = buttonTagged(game(), kRightTag);
}

void MobileController0::applyStoredModeToLocalBike() {
  // Before the local bike exists no mode is applied: the widgets keep the
  // visibility they were built with.
  MotoController* local = MotoController::Owner(game());
  if (!local) return;
  MobileController0* controls = local->gameObject().getComponent<MobileController0>();
  if (!controls) return;
  controls->ChangeControllerMode(read(prefsOf(game()), kControllerMode) == kControlJoystick);
}

void MobileController0::ChangeControllerMode(bool joystickMode) {
  isJoystick = joystickMode;
  if (Joystick* stick = joystick.get()) stick->gameObject().setActive(joystickMode);
  for (const Ref<MobileButtonHandler>& button : {left, right, wheelie})
    if (MobileButtonHandler* b = button.get()) b->gameObject().setActive(!joystickMode);
  write(prefsOf(game()), kControllerMode, joystickMode ? kControlJoystick : kControlButtons);
}

float MobileController0::MobileInput(int instruction, float& axis, float sensitivity, float gravity,
                                     bool isRaw) {
  const float dt = game().time().deltaTime();
  const float v = 2.f * static_cast<float>(instruction);
  if (isRaw) {
    axis = v;
  } else if (v != 0) {
    axis = clamp(axis + v * sensitivity * dt, -1.f, 1.f);
  } else {
    // Falls back towards 0 and stops there: a released brake never turns into throttle.
    const float size = clamp01(std::fabs(axis) - dt * gravity);
    axis = axis > 0 ? size : (axis < 0 ? -size : 0.f);
  }
  return axis;
}

void MobileController0::update() {
  MotoController* moto = motoController.get();
  if (!moto || !moto->isOwner()) return;
  if (isJoystick) joystickModeInputs(*moto, game().time().deltaTime());
  else buttonModeInputs(*moto);
}

void MobileController0::joystickModeInputs(MotoController& moto, float dt) {
  const int drive = valueOf(forward) + valueOf(backward);
  MobileInput(drive, moto.customAccelerationAxis, 1, 1, false);
  moto.rawCustomAccelerationAxis.setValue(2.f * static_cast<float>(drive));
  // While a panel has the keys and the pad, only a finger on the joystick steers.
  const Vec2 stick = anyNavigationScopeShown(game())
                         ? readStick(joystick.get(), Input(), nullptr, drivingKeys(game()))
                         : readStick(joystick.get(), game().input(), game().context().find<Gamepad>(), drivingKeys(game()));
  moto.customLeanAxis.setValue(follow(moto.customLeanAxis.value(), stick.x, dt));
  moto.customSteerAxis = follow(moto.customSteerAxis, stick.x, dt);
  // Pulling the joystick down asks for a wheelie.
  moto.wheelieInput = stick.y < -0.5f;
}

void MobileController0::buttonModeInputs(MotoController& moto) {
  const int steer = valueOf(left) + valueOf(right);
  const Vec2 steerRates = moto.steerControls;
  MobileInput(steer, moto.customSteerAxis, steerRates.x, steerRates.y, false);
  const int drive = valueOf(forward) + valueOf(wheelie1) + valueOf(backward);
  MobileInput(drive, moto.customAccelerationAxis, 1, 1, false);
  float lean = moto.customLeanAxis.value();
  MobileInput(steer, lean, steerRates.x, steerRates.y, false);
  moto.rawCustomAccelerationAxis.setValue(2.f * static_cast<float>(drive));
  moto.wheelieInput = valueOf(wheelie) != 0;
  moto.customLeanAxis.setValue(lean);
}

}  // namespace rl

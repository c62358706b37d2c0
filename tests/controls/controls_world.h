#pragma once
// The play screen over a flat ground with one bike built after it, as the play
// scene has them: the bike carries the controls wired to the screen, and it is
// the local player's bike (no session runs, so this peer owns it). The screen
// is at its reference size (1280 x 720), so canvas units are pixels. One
// frame of 1/60 s at a time; the gamepad's raw state becomes the frame's state
// at the start of each frame, as the window's run loop does it.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_system.h"
#include "engine/window/gamepad.h"
#include "game/bike/controls/mobile_button_handler.h"
#include "game/bike/controls/mobile_controller0.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/screens/play_screen.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl::test {

inline constexpr float kFrame = 1.f / 60;

class ControlsWorld {
 public:
  /// `store` is shared with later worlds to model the next ride; a fresh
  /// in-memory store when absent.
  explicit ControlsWorld(std::shared_ptr<PreferenceStore> store = nullptr)
      : game(GameConfig{.logToFile = false, .name = "controls-test"}),
        ui(game.addSystem(std::make_unique<UiSystem>(game))),
        input(ui.input()),
        pad(game.context().get<Gamepad>()) {
    game.log().setEcho(false);
    if (store) game.context().get<GamePrefs>().store = std::move(store);
    game.input().setScreenSize({1280, 720});
    addGround();
    screen = &buildPlayScreen(game);
    // Looked up while every widget is still shown; the stored mode hides some.
    forward = input.find<MobileButtonHandler>("Acelerar");
    backward = input.find<MobileButtonHandler>("Freio");
    left = input.find<MobileButtonHandler>("Esquerda");
    right = input.find<MobileButtonHandler>("Direita");
    wheelie = input.find<MobileButtonHandler>("Grau");
    wheelie1 = input.find<MobileButtonHandler>("Acelerar + grau");
    joystick = input.find<Joystick>("Joystick");
    registerBikeTemplates(game);
    bike = &game.templates().instantiate("bike0", {0, 0.02f, 0}, Quat::identity());
    moto = bike->getComponent<MotoController>();
    controls = bike->getComponent<MobileController0>();
    frame();  // first frame: the controller claims the local bike, the controls start
  }

  void frame(float dt = kFrame) {
    pad.beginFrame();
    game.frame(dt);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void buttonMode() { controls->ChangeControllerMode(false); }
  void joystickMode() { controls->ChangeControllerMode(true); }

  /// Puts finger `id` on the joystick and slides it by `offset` canvas units
  /// (+y up); a full radius gives full output.
  void pushJoystick(int id, Vec2 offset) {
    const Vec2 landing{420, 300};  // in the joystick area, clear of every button
    input.pointerDown(id, landing);
    input.pointerMove(id, landing + Vec2{offset.x, -offset.y});
  }

  Game game;
  UiSystem& ui;
  UiInput& input;
  Gamepad& pad;
  GameObject* screen = nullptr;
  MobileButtonHandler* forward = nullptr;
  MobileButtonHandler* backward = nullptr;
  MobileButtonHandler* left = nullptr;
  MobileButtonHandler* right = nullptr;
  MobileButtonHandler* wheelie = nullptr;
  MobileButtonHandler* wheelie1 = nullptr;
  Joystick* joystick = nullptr;
  GameObject* bike = nullptr;
  MotoController* moto = nullptr;
  MobileController0* controls = nullptr;

 private:
  void addGround() {
    GameObject& ground = game.create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({4000, 1, 4000});
    ground.setTag("Ground");
  }
};

/// The widget a button's handler sits on, for pressing it.
inline HoldButton& widgetOf(MobileButtonHandler* handler) {
  return *handler->gameObject().getComponent<HoldButton>();
}

}  // namespace rl::test

#pragma once
// One real bike for tests of what the content fits onto it (lights, siren,
// exhaust, tricks): a game with every template and fitting registered, the
// bike built from its data file with no session (so this game owns it), its
// body held kinematic so a test sets its attitude exactly, its controller off
// and its crash detection held back. Frames are one physics step long.
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/sound_system.h"
#include "engine/core/game.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/moto_controller.h"
#include "game/content/scenes/game_content.h"
#include "game/rider/crash/moto_status.h"

namespace rl::test {

inline constexpr float kStep = 0.02f;

class ContentBike {
 public:
  explicit ContentBike(const std::string& templateId = "bike0")
      : game(GameConfig{.logToFile = false, .name = "content-bike"}) {
    game.log().setCapture(true);
    game.log().setEcho(false);
    game.addSystem(std::make_unique<SoundSystem>(game, SoundSystem::Output::Headless));
    registerGameContent(game);
    root = &game.templates().instantiate(templateId, {0, 2, 0}, Quat::identity());
    body = root->getComponent<RigidBody>();
    body->setKinematic(true);
    status = root->getComponent<MotoStatus>();
    moto = root->getComponent<MotoController>();
    frame();  // first frames: every behaviour takes its references
    moto->setEnabled(false);
    status->safeTime = 1e9f;
  }

  /// The nose up by `degrees` (the body pitched about its right axis).
  void pitch(float degrees) { body->setRotation(Quat::fromEuler(-degrees, 0, 0)); }
  void frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) game.frame(kStep);
  }
  template <class T>
  T& component() {
    T* c = root->getComponentInChildren<T>(true);
    if (!c) throw std::runtime_error("the bike has no such component");
    return *c;
  }

  Game game;
  GameObject* root = nullptr;
  RigidBody* body = nullptr;
  MotoStatus* status = nullptr;
  MotoController* moto = nullptr;
};

}  // namespace rl::test

#pragma once
// A small world for crash tests: one Game with physics, bike bodies that float
// (no gravity) so a test sets their speed and attitude frame by frame, and a
// stand-in ragdoll template that records how many were made.
#include <string>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "game/economy/delivery_controller.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "game/rider/crash/moto_status.h"

namespace rl::test {

inline constexpr float kFrame = 1.f / 60;

/// Counts the ragdolls and loose bags a test's templates built.
struct Built {
  int ragdolls = 0;
  int bags = 0;
};

class CrashScene {
 public:
  CrashScene() : game(GameConfig{.logToFile = false, .name = "crash-test"}) {
    game.log().setCapture(true);
    game.log().setEcho(false);
    physicsOf(game).setGravity({});
    game.templates().add("stand-in ragdoll", [this](Game& g) -> GameObject& {
      ++built.ragdolls;
      GameObject& root = g.create("stand-in ragdoll");
      root.addComponent<MotoRagdollJointImitation>();
      return root;
    });
    game.templates().add("loose bag", [this](Game& g) -> GameObject& {
      ++built.bags;
      GameObject& bag = g.create("loose bag");
      bag.addComponent<BoxCollider>();
      bag.addComponent<RigidBody>().setUseGravity(false);
      return bag;
    });
  }

  /// A floating bike body with a crash status; thresholds as the tests expect them.
  MotoStatus& bike(std::string name = "bike", Vec3 at = {}) {
    GameObject& body = game.create(std::move(name));
    body.transform().setPosition(at);
    body.addComponent<BoxCollider>().setSize({0.4f, 0.6f, 1.8f});
    body.addComponent<RigidBody>().setMass(150);
    auto& status = body.addComponent<MotoStatus>();
    status.impactThreshold = 8;
    status.angularThreshold = 400;
    status.ragdollPrefab = "stand-in ragdoll";
    status.bagPrefab = "loose bag";
    return status;
  }

  static RigidBody& bodyOf(MotoStatus& s) { return *s.gameObject().getComponent<RigidBody>(); }

  void frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) game.frame(kFrame);
  }
  /// Sets the body's velocity along +Z, then runs one frame.
  void frameAtSpeed(MotoStatus& s, float speed) {
    bodyOf(s).setVelocity({0, 0, speed});
    frame();
  }

  Game game;
  Built built;
};

}  // namespace rl::test

#pragma once
// A small world for physics tests: one Game with its Physics, builders for the
// usual bodies, and stepping by whole engine steps (0.02 s) through Game::frame.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace rl::test {

inline constexpr float kStep = 0.02f;
inline constexpr float kG = 9.81f;
/// Sub-step counts that contact behaviour must not depend on.
inline constexpr int kSubStepCounts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

class PhysicsScene {
 public:
  explicit PhysicsScene(int subSteps = Physics::kDefaultSubSteps)
      : game(GameConfig{.logToFile = false, .name = "physics-test"}), physics(physicsOf(game)) {
    physics.setSubSteps(subSteps);
  }

  /// A static box whose top face is at y = top, wide enough for anything to slide on.
  GameObject& ground(float top = 0.f, std::shared_ptr<PhysicMaterial> material = nullptr) {
    GameObject& g = staticBox("ground", {0, top - 0.5f, 0}, {400, 1, 400});
    g.getComponent<BoxCollider>()->setMaterial(std::move(material));
    g.setTag("Ground");
    return g;
  }

  GameObject& staticBox(std::string name, Vec3 center, Vec3 size, Quat rotation = {}) {
    GameObject& o = game.create(std::move(name));
    o.transform().setPositionAndRotation(center, rotation);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
  }

  RigidBody& box(std::string name, Vec3 position, Vec3 size, float mass, Quat rotation = {}) {
    GameObject& o = game.create(std::move(name));
    o.transform().setPositionAndRotation(position, rotation);
    o.addComponent<BoxCollider>().setSize(size);
    RigidBody& body = o.addComponent<RigidBody>();
    body.setMass(mass);
    return body;
  }

  RigidBody& sphere(std::string name, Vec3 position, float radius, float mass) {
    GameObject& o = game.create(std::move(name));
    o.transform().setPosition(position);
    o.addComponent<SphereCollider>().setRadius(radius);
    RigidBody& body = o.addComponent<RigidBody>();
    body.setMass(mass);
    return body;
  }

  /// Runs whole engine frames of one fixed step each.
  void step(int steps = 1) {
    for (int i = 0; i < steps; ++i) game.frame(kStep);
  }
  void simulate(float seconds) { step(static_cast<int>(std::lround(seconds / kStep))); }

  Game game;
  Physics& physics;
};

/// Records the physics events its object receives, as "enter Other", "exit Other",
/// "collide Other", "part Other".
class EventRecorder : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().name()); }
  void onTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().name()); }
  void onCollisionEnter(const Collision& c) override {
    events.push_back("collide " + c.collider->gameObject().name());
    lastCollision = c;
  }
  void onCollisionExit(const Collision& c) override { events.push_back("part " + c.collider->gameObject().name()); }

  std::vector<std::string> events;
  Collision lastCollision;
};

}  // namespace rl::test

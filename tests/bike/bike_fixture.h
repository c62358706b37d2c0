#pragma once
// A flat world with one bike on it, driven by writing the controller's input
// fields directly (as the touch controls do on the owner copy), one engine
// step (0.02 s) per frame.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/bike/moto_controller.h"
#include "game/bike/moto_suspension_manager.h"
#include "game/content/bikes/bike_templates.h"

namespace rl::test {

inline constexpr float kStep = 0.02f;
inline constexpr float kKmh = 1 / 3.6f;
/// The ground spans x in ±150 and z from -450 to 3050.
inline constexpr float kGroundWidth = 300, kGroundLength = 3500, kGroundMiddleZ = 1300;

/// The bike's controls in the form the touch controls write them.
struct Controls {
  float throttle = 0;  ///< -1 (full brake) .. 1 (full throttle)
  float steer = 0;
  float lean = 0;
  bool wheelie = false;
};

class BikeWorld {
 public:
  explicit BikeWorld(const std::string& bikeId = "bike0", Vec3 at = {0, 0.02f, 0}, float yaw = 0)
      : game(GameConfig{.logToFile = false, .name = "bike-test"}) {
    game.log().setEcho(false);
    // One flat triangle mesh: rays and wheel contacts on triangles stay exact
    // however far from the middle, and there are no seams to kick a wheel.
    GameObject& ground = game.create("ground");
    ground.transform().setPosition({0, 0, kGroundMiddleZ});
    ground.addComponent<MeshCollider>().setMesh(TriangleMesh::quad(kGroundWidth, kGroundLength));
    ground.setTag("Ground");
    registerBikeTemplates(game);
    bike = &game.templates().instantiate(bikeId, at, Quat::fromEuler(0, yaw, 0));
    moto = bike->getComponent<MotoController>();
    game.frame(kStep);  // first frame: the controller takes its bodies
  }

  void apply(const Controls& c) {
    moto->customAccelerationAxis = c.throttle;
    // The drive buttons give twice their direction.
    moto->rawCustomAccelerationAxis.setValue(c.throttle > 0 ? 2.f : (c.throttle < 0 ? -2.f : 0.f));
    moto->customSteerAxis = c.steer;
    moto->customLeanAxis.setValue(c.lean);
    moto->wheelieInput = c.wheelie;
  }
  void step(int steps = 1) {
    for (int i = 0; i < steps; ++i) game.frame(kStep);
  }
  /// Holds the controls for `seconds`, calling `watch` after every step.
  template <class F>
  void ride(const Controls& c, float seconds, F&& watch) {
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
      apply(c);
      step();
      watch();
    }
  }
  void ride(const Controls& c, float seconds) {
    ride(c, seconds, [] {});
  }
  /// Full throttle until `speed` (m/s) or `limit` seconds; returns the seconds taken.
  float accelerateTo(float speed, float limit = 30) {
    float t = 0;
    while (this->speed() < speed && t < limit) {
      apply({.throttle = 1});
      step();
      t += kStep;
    }
    return t;
  }

  float speed() const { return moto->rb->velocity().length(); }
  Vec3 position() const { return moto->rb->position(); }
  /// Pitch in degrees, positive nose up.
  float pitch() const {
    const Vec3 f = moto->rb->rotation() * Vec3::forward();
    return std::asin(std::clamp(f.y, -1.f, 1.f)) * 57.29578f;
  }
  /// Tilt of the body's up axis from the vertical, degrees.
  float tilt() const { return angleBetween(moto->rb->rotation() * Vec3::up(), Vec3::up()); }
  float lowestWheelBottom() const {
    float lowest = INFINITY;
    for (RigidBody* w : {moto->fWheelRb.get(), moto->rWheelRb.get(), moto->secondaryFWheelRb.get()})
      if (w) lowest = std::min(lowest, w->position().y);
    return lowest;
  }

  Game game;
  GameObject* bike = nullptr;
  MotoController* moto = nullptr;
};

}  // namespace rl::test

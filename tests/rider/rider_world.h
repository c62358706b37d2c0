#pragma once
// A bike with its rider on a floating world: no gravity, so a test holds the
// bike where it wants it, and ground boxes under each wheel that a test can
// take away (the front one gone reads as a wheelie to the bike's probes).
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/multi_aim_constraint.h"
#include "engine/anim/multi_parent_constraint.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "game/content/rider/rider_content.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/moto_anim_controller.h"
#include "game/rider/moto_procedural_ik_handler.h"

namespace rl::test {

inline constexpr float kFrame = 1.f / 60;

inline void expectRotation(Quat actual, Quat expected, float toleranceDegrees = 0.05f) {
  EXPECT_LT(angleBetween(actual, expected), toleranceDegrees);
}

/// Builds the ground of a floating world: the rear box ends just behind the
/// bike's middle, the front box starts just ahead of it.
inline GameObject& groundBox(Game& game, const char* name, float centreZ) {
  GameObject& box = game.create(name);
  box.transform().setPosition({0, -0.5f, centreZ});
  box.addComponent<BoxCollider>().setSize({20, 1, 19.8f});
  box.setTag("Ground");
  return box;
}

/// Everything a test reads of one copy of a bike and its rider.
struct RiderView {
  GameObject* bike = nullptr;
  MotoController* moto = nullptr;
  MotoStatus* status = nullptr;
  MotoProceduralIKHandler* posing = nullptr;
  MotoAnimController* anim = nullptr;

  static RiderView of(GameObject& bike) {
    RiderView v;
    v.bike = &bike;
    v.moto = bike.getComponent<MotoController>();
    v.status = bike.getComponent<MotoStatus>();
    v.posing = bike.getComponentInChildren<MotoProceduralIKHandler>(true);
    v.anim = bike.getComponentInChildren<MotoAnimController>(true);
    return v;
  }
  Transform& rider() const { return posing->transform(); }
  float chestWeight() const { return anim->chestIK->getComponent<TwoBoneIKConstraint>()->weight(); }
  float hipWeight() const { return anim->hipIK->getComponent<MultiParentConstraint>()->weight(); }
  float headWeight() const { return anim->headIK->getComponent<MultiAimConstraint>()->weight(); }
  float pegWeight() const { return anim->leftFootIK->getComponent<TwoBoneIKConstraint>()->weight(); }
  float groundFootWeight() const { return anim->leftFootIdleIK->getComponent<TwoBoneIKConstraint>()->weight(); }
  bool riderShown() const { return anim->characterGeometry->activeSelf(); }
  bool helmetShown() const { return anim->helmet->activeInHierarchy(); }
};

/// Registers what a bike with a seated rider needs, in the game's order.
inline void registerRiderBikes(Game& game) {
  registerRagdollContent(game);
  registerRiderContent(game);
  registerBikeTemplates(game);
}

class RiderWorld {
 public:
  explicit RiderWorld(const std::string& bikeId = "bike0") : game(GameConfig{.logToFile = false, .name = "rider-test"}) {
    game.log().setCapture(true);
    game.log().setEcho(false);
    physicsOf(game).setGravity({});
    rearGround = &groundBox(game, "rear ground", -10);
    frontGround = &groundBox(game, "front ground", 10);
    registerRiderBikes(game);
    bike = RiderView::of(game.templates().instantiate(bikeId, {0, 0.001f, 0}, Quat::identity()));
    frame();  // first frame: every component takes what it needs
  }

  /// Holds the body where it is: the controller's forces no longer move it.
  void holdBody() { bike.moto->rb->setKinematic(true); }
  /// Switches the bike controller off so a test writes its outputs itself.
  void takeOverController() {
    bike.moto->setEnabled(false);
    bike.moto->rb->setKinematic(false);
  }
  /// The body moving along its own forward axis at `speed`, with the published pick-up speed.
  void rollAt(float speed) {
    bike.moto->rb->setVelocity(bike.moto->transform().forward() * speed);
    bike.moto->rb->setAngularVelocity({});
    bike.moto->pickUpSpeed.setValue(std::min(std::abs(speed) * 0.2f, 1.f));
  }
  void frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) game.frame(kFrame);
  }
  void pressKey(Key key) {
    game.input().setKey(key, true);
    frame();
    game.input().setKey(key, false);
    frame();
  }

  Game game;
  GameObject* rearGround = nullptr;
  GameObject* frontGround = nullptr;
  RiderView bike;
};

}  // namespace rl::test

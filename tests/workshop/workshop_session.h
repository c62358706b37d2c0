#pragma once
// Riders with the play scene's workshop, in one session of games in this
// process (in memory or over real UDP on loopback): each peer has a flat
// ground, the real bikes with their crash status, cameras and workshop
// fitting, the play camera, the UI's input and navigation, and the workshop with its screens and a stand-in
// for the driving controls. The spot stands where a test puts it.
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "game/bike/moto_controller.h"
#include "game/camera/play_camera.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "game/content/rider/rider_content.h"
#include "game/content/scenes/play_workshop.h"
#include "game/content/workshop/workshop_fitting.h"
#include "game/rider/crash/moto_status.h"
#include "game/workshop/oficina_controller.h"
#include "game/workshop/oficina_system.h"
#include "tests/net/session_fixture.h"

namespace rl::test {

struct WorkshopRider {
  Peer* peer = nullptr;
  OficinaSystem* system = nullptr;
  GameObject* controls = nullptr;  // the stand-in driving controls
  uint32_t bike = 0;

  Game& game() const { return *peer->game; }
  GameObject* bikeOn(const Peer& p) const {
    NetworkObject* o = p.net->spawnedObject(bike);
    return o ? &o->gameObject() : nullptr;
  }
  GameObject& ownBike() const { return *bikeOn(*peer); }
  OficinaController& controller() const { return *ownBike().getComponent<OficinaController>(); }
  MotoStatus& status() const { return *ownBike().getComponent<MotoStatus>(); }
  GameObject& enterButton() const { return *system->enterOficinaBtn; }
  void enter() const { system->EnterOficina(true); }
  void back() const { system->EnterOficina(false); }
  /// Whether `other`'s bike is drawn on this rider's device: its handlebar
  /// and its rider show (both or neither: anything else is a fault).
  bool sees(const WorkshopRider& other) const {
    GameObject* b = other.bikeOn(*peer);
    Transform* handles = b ? b->transform().find("handles") : nullptr;
    Transform* seated = b ? b->transform().find("rider") : nullptr;
    const bool bike = handles && handles->gameObject().activeInHierarchy();
    const bool rider = seated && seated->gameObject().activeInHierarchy();
    EXPECT_EQ(bike, rider) << "the bike and its rider show together";
    return bike;
  }
};

/// Makes `peer` a workshop rider's device (before any bike is spawned).
inline WorkshopRider addWorkshopRider(Peer& peer) {
  Game& game = *peer.game;
  game.addSystem(std::make_unique<UiSystem>(game));  // the widgets' input and navigation
  game.input().setScreenSize({1280, 720});
  GameObject& ground = game.create("ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({200, 1, 200});
  registerRiderContent(game);
  registerRagdollContent(game);
  registerCameraContent(game);
  registerWorkshopContent(game);
  registerBikeTemplates(game);
  registerBikeNetworkTemplates(*peer.net);
  buildPlayCamera(game);
  WorkshopRider rider;
  rider.peer = &peer;
  rider.controls = &createCanvas(game, "Controles").gameObject();
  rider.system = &addWorkshop(game, *rider.controls, {});
  return rider;
}

/// Puts the workshop spot of `rider`'s scene at `at`, facing `heading` degrees.
inline void placeSpot(WorkshopRider& rider, Vec3 at, float heading = 0) {
  rider.system->oficinaPlace->transform().setPositionAndRotation(at, Quat::fromEuler(0, heading, 0));
}

}  // namespace rl::test

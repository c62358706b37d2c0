// The thrown rider as a player sees him: the seated rider's own look, and a
// body that comes to rest on the road instead of twitching into it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "game/content/rider/rider_content.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/moto_anim_controller.h"

namespace rl::test {
namespace {

constexpr float kFrame = 1.f / 60;

/// Drawn pieces by object name: the mesh's vertex count and the colour drawn.
struct Piece {
  size_t vertices;
  Color color;
};
std::map<std::string, Piece> piecesOf(GameObject& root) {
  std::map<std::string, Piece> pieces;
  for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true))
    pieces[r->gameObject().name()] = {r->mesh()->data().positions.size(), r->sharedMaterial()->drawnColor()};
  return pieces;
}

// A real bike with its seated rider on a road, simulated at `subSteps` physics sub-steps.
class ThrownRiderLook : public testing::Test {
 protected:
  explicit ThrownRiderLook(int subSteps = Physics::kDefaultSubSteps)
      : game(GameConfig{.logToFile = false, .name = "ragdoll-look"}) {
    physicsOf(game).setSubSteps(subSteps);
    game.log().setCapture(true);
    game.log().setEcho(false);
    GameObject& road = game.create("road");
    road.transform().setPosition({0, -0.5f, 0});
    road.addComponent<BoxCollider>().setSize({400, 1, 400});
    road.setTag("Ground");
    registerRagdollContent(game);
    registerRiderContent(game);
    registerBikeTemplates(game);
    bike = game.templates().instantiate(bikeTemplateId(0), {0, 0.1f, 0}, Quat::identity()).getComponent<MotoStatus>();
    run(1.5f);
  }
  void run(float seconds) {
    for (int i = 0; i < std::lround(seconds / kFrame); ++i) game.frame(kFrame);
  }
  GameObject& throwAt(float speed) {
    for (RigidBody* body : bike->gameObject().getComponentsInChildren<RigidBody>()) body->setVelocity({0, 0, speed});
    bike->dislodged.setValue(true);
    game.frame(kFrame);
    return *bike->instantiatedRagdoll;
  }
  GameObject& seatedRider() {
    return *bike->gameObject().getComponentInChildren<MotoAnimController>(true)->characterGeometry.get();
  }

  Game game;
  MotoStatus* bike = nullptr;
};

TEST_F(ThrownRiderLook, WearsTheSeatedRidersOwnPiecesColoursAndHelmet) {
  const std::map<std::string, Piece> rider = piecesOf(seatedRider());
  ASSERT_TRUE(rider.count("helmet") && rider.count("visor"));
  GameObject& ragdoll = throwAt(8);
  const std::map<std::string, Piece> thrown = piecesOf(ragdoll);
  for (const auto& [name, piece] : rider) {
    SCOPED_TRACE(name);
    auto it = thrown.find(name);
    ASSERT_NE(it, thrown.end()) << "the thrown rider has the same piece";
    EXPECT_EQ(it->second.vertices, piece.vertices) << "of the same mesh";
    EXPECT_EQ(it->second.color, piece.color) << "in the same colour";
  }
  EXPECT_EQ(thrown.size(), rider.size()) << "and nothing else";
}

struct RestCase {
  int subSteps;
  float throwSpeed;  // m/s
};

class ThrownRiderAtRest : public ThrownRiderLook, public testing::WithParamInterface<RestCase> {
 protected:
  ThrownRiderAtRest() : ThrownRiderLook(GetParam().subSteps) {}
};

// Lying on the road the bodies come to rest and stay there, and the helmet
// (the head's collider) stays on the road's surface, not in it: whatever the
// throw, whether he lies against the crashed bike, beside it or far from it,
// at four, five and six physics sub-steps.
TEST_P(ThrownRiderAtRest, ComesToRestOnTheRoadWithoutTwitchingOrSinking) {
  GameObject& ragdoll = throwAt(GetParam().throwSpeed);
  std::vector<RigidBody*> bodies = ragdoll.getComponentsInChildren<RigidBody>();
  SphereCollider* helmet = nullptr;
  for (SphereCollider* s : ragdoll.getComponentsInChildren<SphereCollider>()) helmet = s;
  ASSERT_NE(helmet, nullptr);

  float deepest = INFINITY;
  for (int i = 0; i < std::lround(5 / kFrame); ++i) {
    game.frame(kFrame);
    const Vec3 centre = helmet->transform().transformPoint(helmet->center());
    deepest = std::min(deepest, centre.y - helmet->radius());
  }
  EXPECT_GT(deepest, -0.03f) << "the helmet never sinks into the road";

  std::map<RigidBody*, Vec3> at;
  for (RigidBody* body : bodies) at[body] = body->position();
  float fastest = 0;
  for (int i = 0; i < std::lround(2 / kFrame); ++i) {
    game.frame(kFrame);
    for (RigidBody* body : bodies) fastest = std::max(fastest, body->velocity().length());
  }
  EXPECT_LT(fastest, 0.05f) << "no twitching while lying still";
  for (RigidBody* body : bodies) {
    EXPECT_LT(distance(body->position(), at[body]), 0.01f) << body->gameObject().name() << " stays where it lies";
    EXPECT_TRUE(body->isSleeping()) << body->gameObject().name() << " has gone to sleep";
  }
}

std::vector<RestCase> restCases() {
  std::vector<RestCase> cases;
  for (int subSteps : {4, 5, 6})
    for (float speed : {4.f, 7.f, 10.f, 13.f, 16.f}) cases.push_back({subSteps, speed});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ThrowsAndSubSteps, ThrownRiderAtRest, testing::ValuesIn(restCases()),
                         [](const auto& info) {
                           return std::to_string(info.param.subSteps) + "SubSteps" +
                                  std::to_string(std::lround(info.param.throwSpeed)) + "MetresPerSecond";
                         });

}  // namespace
}  // namespace rl::test

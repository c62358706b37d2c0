// The built city: bikes appear on open ground, the ground and ramps ride as
// "Ground", and one layout always builds the same city.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/bike/ground_surface.h"
#include "game/content/city/city_builder.h"
#include "game/session/player_spawner.h"

namespace rl {
namespace {

// The city member is a reference and has to be bound in the initialiser list, so game is declared
// before it and is ready when build() runs.
struct BuiltCity : testing::Test {
  Game game{GameConfig{.logToFile = false, .name = "city"}};
  GameObject& city;

  BuiltCity() : city(build(game)) { game.frame(1.f / 60); }

  // Static, so that it can build into any Game: the fixture's own here, and a second one when two
  // cities are compared.
  static GameObject& build(Game& g) {
    g.log().setEcho(false);
    return buildCity(g, loadCityLayout(cityLayoutPath(), g.log()));
  }
  bool solidWithin(Vec3 from, Vec3 direction, float distance) {
    return physicsOf(game).raycast(from, direction, distance);
  }
};

TEST_F(BuiltCity, EverySpawnPointStandsOnGroundWithRoomAround) {
  const auto points = game.findAllWithTag(kSpawnPointTag);
  ASSERT_GE(points.size(), 4u);
  for (GameObject* point : points) {
    const Vec3 at = point->transform().position();
    RaycastHit below;
    // The ray starts 3 above the point and reaches 7 below it. Anything solid hanging just over
    // the point is hit first and then fails the tag check.
    ASSERT_TRUE(physicsOf(game).raycast(at + Vec3{0, 3, 0}, Vec3::down(), below, 10)) << point->name();
    EXPECT_EQ(below.collider->gameObject().tag(), "Ground") << point->name() << " is over " << below.collider->gameObject().name();
    EXPECT_LT(std::abs(below.point.y - at.y), 1.f) << point->name() << ": the bike settles onto the road from just above";
    // A bike's length of open road ahead, behind and to both sides, at seat height.
    const Vec3 seat = below.point + Vec3{0, 1, 0};
    for (Vec3 d : {point->transform().forward(), -point->transform().forward(), point->transform().right(),
                   -point->transform().right()})
      EXPECT_FALSE(solidWithin(seat, d, 3)) << point->name() << " has something solid next to it";
  }
}

// What a wheel touches where: the streets and the straight roll freely, the
// lawns and the parks' paths hold it back and grip less.
TEST_F(BuiltCity, LawnsAndPathsAreSofterGroundThanTheStreets) {
  struct Spot {
    const char* what;
    Vec3 at;
    float rolling;  // 0: a street
  };
  // Each ray starts at y = 3. The two park spots are offsets from the same point (-108, 36): 12
  // along both axes lands on the lawn, 15 along z alone stays on the path.
  const Spot spots[] = {
      {"the avenue at x = 0", {0, 3, -100}, 0},
      {"the long straight", {0, 3, -700}, 0},
      {"the lawn east of the grid", {260, 3, 0}, 0.3f},
      {"the lawn beside the straight", {60, 3, -700}, 0.3f},
      {"a park's lawn", {-108 + 12, 3, 36 + 12}, 0.3f},
      {"a park's path", {-108, 3, 36 + 15}, 0.12f},
  };
  for (const Spot& s : spots) {
    RaycastHit below;
    ASSERT_TRUE(physicsOf(game).raycast(s.at, Vec3::down(), below, 10)) << s.what;
    EXPECT_EQ(below.collider->gameObject().tag(), "Ground") << s.what;
    const auto* surface = below.collider->gameObject().getComponent<GroundSurface>();
    // A collider without a GroundSurface counts as 0, so a street passes whether it has no such
    // component or one that holds nothing back.
    EXPECT_NEAR(surface ? surface->rollingResistance : 0.f, s.rolling, 1e-4f) << s.what;
    if (s.rolling > 0) {
      ASSERT_NE(below.collider->material(), nullptr) << s.what;
      EXPECT_LT(below.collider->material()->dynamicFriction, 0.7f) << s.what << " grips less";
    }
  }
}

// The tag is read from each collider's own object, the same place the ground rays read it, so
// tagging just the parent "City/Ramps" would not do. The check for an empty list matters because
// the loop would pass over nothing.
TEST_F(BuiltCity, RampsAreSolidAndRideAsGround) {
  GameObject* ramps = game.find("City/Ramps");
  ASSERT_NE(ramps, nullptr);
  const auto colliders = ramps->getComponentsInChildren<Collider>();
  ASSERT_FALSE(colliders.empty());
  for (Collider* c : colliders) EXPECT_EQ(c->gameObject().tag(), "Ground") << c->gameObject().name();
}

// Writes one line per transform, inactive ones included, with its name and its position to six
// decimals. The order of the lines counts when two lists are compared, so objects created in
// another order make a difference too.
std::vector<std::string> describe(GameObject& root) {
  std::vector<std::string> lines;
  for (Transform* t : root.getComponentsInChildren<Transform>(true)) {
    const Vec3 p = t->position();
    lines.push_back(t->gameObject().name() + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                    std::to_string(p.z));
  }
  return lines;
}

// Both cities are built in one process, so state left over from the first build, such as a shared
// random sequence, would show up here. The fixture's city has already run one frame and the second
// has not, so the match also needs that frame to move, add or remove nothing.
TEST_F(BuiltCity, TheSameLayoutBuildsTheSameCity) {
  Game other{GameConfig{.logToFile = false, .name = "city2"}};
  GameObject& again = build(other);
  EXPECT_EQ(describe(city), describe(again));
}

}  // namespace
}  // namespace rl

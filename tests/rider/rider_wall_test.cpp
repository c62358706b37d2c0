// A seated rider meets a wall: his body must not pass into it. The bike's own
// colliders sit low and a glancing hit changes its speed too little for the
// crash rules, so the rider's capsule touching the static world throws him.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/rider/rider_world.h"

namespace rl::test {
namespace {

struct WallCase {
  const char* what;
  bool wallMoves;    // a body of its own (another bike, a loose bag) rather than the static world
  float graceLeft;   // seconds of the bike's grace time still to run
  bool thrown;
};

class RiderAgainstAWall : public testing::TestWithParam<WallCase> {};

TEST_P(RiderAgainstAWall, IsThrownOnlyByTheStaticWorldAfterTheGraceTime) {
  const WallCase& c = GetParam();
  RiderWorld w;
  w.holdBody();
  w.bike.status->safeTime = c.graceLeft;
  w.frame(3);
  ASSERT_FALSE(w.bike.status->dislodged.value());

  // A wall reaching in to the rider's right shoulder, clear of the bike's own
  // colliders (the body box is 0.3 m wide, the wall's face 0.1 m right of the middle, above the tank).
  GameObject& wall = w.game.create("wall");
  wall.transform().setPosition(w.bike.rider().position() + Vec3{0.6f, 0.45f, 0});
  wall.addComponent<BoxCollider>().setSize({1, 0.5f, 1});
  if (c.wallMoves) wall.addComponent<RigidBody>().setKinematic(true);
  w.frame(3);
  EXPECT_EQ(w.bike.status->dislodged.value(), c.thrown) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Walls, RiderAgainstAWall,
    testing::Values(WallCase{"a building's wall throws the rider", false, 0, true},
                    WallCase{"something on a rigid body is for the crash rules", true, 0, false},
                    WallCase{"no crash within the grace time", false, 3, false}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace rl::test

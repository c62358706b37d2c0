// The autopilot's pieces on their own: street rings of the grid, the pursuit
// point along a route, the steer and throttle towards it, and where bots start;
// then a whole bot on a bike, getting itself off a wall.
#include "game/ride/autopilot.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/physics/box_collider.h"
#include "game/ride/bot_riders.h"
#include "game/ride/street_loop.h"
#include "tests/bike/bike_fixture.h"

namespace rl {
namespace {

// The city's grid: street centre lines at -216, -144, ..., 216 on both axes.
const CityPlan kCity{CityGrid{}};

constexpr float kEps = 1e-3f;

TEST(StreetLoop, RingsFollowTheStreetsCrossingByCrossing) {
  struct Case {
    int ring;
    float half;  // half the side of the square
    size_t crossings;
  } cases[] = {
      {0, 216, 24},  // the outer road
      {1, 144, 16},
      {2, 72, 8},
      {7, 72, 8},    // past the innermost ring: clamped to it
      {-3, 216, 24}, // below the outer road: clamped to it
  };
  for (const Case& c : cases) {
    const std::vector<Vec2> loop = streetLoop(kCity, c.ring, false);
    ASSERT_EQ(loop.size(), c.crossings) << "ring " << c.ring;
    for (size_t i = 0; i < loop.size(); ++i) {
      const Vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
      EXPECT_TRUE(std::fabs(std::fabs(a.x) - c.half) < kEps || std::fabs(std::fabs(a.y) - c.half) < kEps)
          << "crossing off the ring: " << a.x << "," << a.y;
      EXPECT_NEAR((b - a).length(), 72, kEps) << "neighbouring crossings are one block apart";
    }
  }
  EXPECT_EQ(streetRingCount(kCity), 3);
}

TEST(StreetLoop, RunsCounterClockwiseOrBackwardsAndKeepsRight) {
  const std::vector<Vec2> ccw = streetLoop(kCity, 1, false);
  EXPECT_EQ(ccw[0], Vec2(-144, -144));
  EXPECT_EQ(ccw[1], Vec2(-72, -144)) << "east along the south street first";
  const std::vector<Vec2> cw = streetLoop(kCity, 1, true);
  EXPECT_EQ(cw.front(), ccw.back());
  EXPECT_EQ(cw.back(), ccw.front());

  // Riding east along the south street, the right is south (outwards);
  // riding west along it (clockwise), the right is north (inwards).
  const std::vector<Vec2> ccwRight = streetLoop(kCity, 1, false, 3);
  EXPECT_EQ(ccwRight[1], Vec2(-72, -147));
  EXPECT_EQ(ccwRight[0], Vec2(-147, -147)) << "corners move on both axes";
  const std::vector<Vec2> cwRight = streetLoop(kCity, 1, true, 3);
  EXPECT_EQ(cwRight.back(), Vec2(-141, -141));
}

TEST(PointAhead, WalksAlongTheClosedRouteFromTheNearestPoint) {
  const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    Vec2 at;
    float distance;
    Vec2 expected;
  } cases[] = {
      {{2, 0}, 3, {5, 0}},     // on the route
      {{2, -4}, 3, {5, 0}},    // beside it: from the nearest point
      {{8, 1}, 5, {10, 3}},    // round a corner
      {{1, 8}, 4, {0, 4}},     // nearest on the closing side, riding down it
      {{0, 2}, 5, {3, 0}},     // across the closing segment back to the start
      {{5, 0}, 40, {5, 0}},    // a whole lap
  };
  for (const Case& c : cases) {
    const Vec2 p = pointAhead(square, c.at, c.distance);
    EXPECT_NEAR(p.x, c.expected.x, kEps) << c.at.x << "," << c.at.y << " +" << c.distance;
    EXPECT_NEAR(p.y, c.expected.y, kEps) << c.at.x << "," << c.at.y << " +" << c.distance;
  }
  EXPECT_EQ(pointAhead({}, {1, 2}, 5), Vec2(1, 2)) << "no route: stay";
  EXPECT_EQ(pointAhead({{4, 4}}, {1, 2}, 5), Vec2(4, 4));
}

TEST(Pursue, SteersTowardsTheTargetAndHoldsTheWantedSpeed) {
  const AutopilotSettings s;  // cruise 12, corner 5, full steer at 35 degrees
  const Vec2 north{0, 1};
  struct Case {
    Vec2 target;
    float speed;
    float turnAhead;
    float steer;
    float throttleMin, throttleMax;
  } cases[] = {
      {{0, 20}, 0, 0, 0, 1, 1},            // straight ahead from rest: full throttle
      {{0, 20}, 13, 0, 0, 0, 0},           // just above cruise speed: coast
      {{0, 20}, 16, 0, 0, -1, -1},         // well above it: brake
      {{0, 20}, 10, 90, 0, -1, -1},        // a crossing where the route turns comes up: brake to corner speed
      {{0, 20}, 10, 45, 0, 0, 0},          // half a turn ahead: 8.5 wanted, coast down from 10
      {{20, 20}, 5, 0, 1, 0.3f, 1},        // 45 degrees right: full right steer
      {{-20, 20}, 5, 0, -1, 0.3f, 1},      // 45 degrees left
      {{20, 0}, 9, 0, 1, -1, -1},          // square to the right: corner speed, so brake at 9
      {{1.2246f, 20}, 0, 0, 0.1f, 1, 1},   // 3.5 degrees right: a tenth of full steer
      {{0, -20}, 3, 0, 1, 0.3f, 1},        // behind: turn hard (either way would do)
  };
  for (const Case& c : cases) {
    const AutopilotCommand cmd = pursue(s, {0, 0}, north, c.speed, c.target, c.turnAhead);
    EXPECT_NEAR(cmd.steer, c.steer, 0.01f) << c.target.x << "," << c.target.y;
    EXPECT_GE(cmd.throttle, c.throttleMin) << c.target.x << "," << c.target.y << " at " << c.speed;
    EXPECT_LE(cmd.throttle, c.throttleMax) << c.target.x << "," << c.target.y << " at " << c.speed;
  }
}

TEST(RouteTurnAhead, MeasuresHowFarTheRouteTurnsWithinTheDistance) {
  const std::vector<Vec2> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  EXPECT_NEAR(routeTurnAhead(square, {10, 0}, 30), 0, 0.01f) << "the corner is 90 m away";
  EXPECT_NEAR(routeTurnAhead(square, {80, 0}, 30), 90, 0.01f) << "round the corner within 30 m";
  EXPECT_NEAR(routeTurnAhead(square, {80, -3}, 30), 90, 0.01f) << "from beside the route too";
  EXPECT_NEAR(routeTurnAhead(square, {80, 0}, 130), 180, 0.01f) << "two corners: the way back";
}

TEST(BotRiders, NeighboursRideDifferentRingsAndDirectionsFromDistinctStarts) {
  std::set<std::pair<int, int>> starts;
  for (int i = 0; i < 128; ++i) {  // the most bots a host takes, twice over
    const std::vector<Vec2> route = botRoute(kCity, i);
    const BotStart start = botStart(route, i);
    EXPECT_TRUE(starts.insert({static_cast<int>(start.position.x), static_cast<int>(start.position.y)}).second)
        << "bot " << i << " starts where another does";
    // The start lies on its own route, heading along it.
    const Vec2 ahead = pointAhead(route, start.position, 1);
    const Vec2 along = ahead - start.position;
    const float heading = std::atan2(along.x, along.y) * 57.29578f;
    EXPECT_NEAR(std::remainder(heading - start.heading, 360.f), 0, 0.1f) << "bot " << i;
  }
  EXPECT_NE(botRoute(kCity, 0).size(), botRoute(kCity, 1).size()) << "bots 0 and 1 on different rings";
  EXPECT_EQ(botRoute(kCity, 2).front(), streetLoop(kCity, 1, true, 3).front()) << "bot 2 rides ring 1 clockwise";
}

}  // namespace
}  // namespace rl

namespace rl::test {
namespace {

// A bot whose route runs into a wall slantwise: it meets the wall, slides
// along it a little and ends up pushing on it while its body keeps a speed
// into the wall. It must still see that it has stopped, and back off.
TEST(AutopilotAtAWall, BacksOffWhenItStopsMovingThoughItsBodyPushesOn) {
  BikeWorld w("bike0");
  GameObject& wall = w.game.create("wall");
  wall.transform().setPositionAndRotation({0, 1, 14}, Quat::fromEuler(0, 30, 0));
  wall.addComponent<BoxCollider>().setSize({30, 2, 1});
  Autopilot& bot = w.bike->addComponent<Autopilot>();
  bot.route = {{0, 0}, {0, 400}};
  bot.settings.cruiseSpeed = bot.settings.cornerSpeed = 6;
  float pushingStill = 0, longestPushingStill = 0;
  bool backedOff = false;
  Vec3 last = w.position();
  for (int i = 0; i < 500; ++i) {  // 10 s
    w.step();
    const float moved = distance(w.position(), last) / kStep;
    last = w.position();
    backedOff |= w.moto->customAccelerationAxis < 0;
    pushingStill = w.moto->customAccelerationAxis > 0 && moved < 1 ? pushingStill + kStep : 0;
    longestPushingStill = std::max(longestPushingStill, pushingStill);
  }
  EXPECT_TRUE(backedOff);
  EXPECT_LE(longestPushingStill, bot.settings.stuckSeconds + 0.1f);
}

}  // namespace
}  // namespace rl::test

// Bots that crash get back on: a wall dropped across a riding bot's street
// throws its rider, and a couple of seconds later the bot is riding again,
// through the same getting-back-on path as the respawn button. The ride's
// summary still counts the crash.
#include "game/ride/bot_recovery.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/system.h"
#include "engine/physics/box_collider.h"
#include "game/ride/autopilot.h"
#include "game/rider/crash/moto_status.h"
#include "tests/ride/ride_harness.h"

namespace rl {
namespace {

constexpr float kStep = 0.02f;
/// m/s; well above the crash system's largest speed change between frames.
constexpr float kRammingSpeed = 18;

/// Drops a solid wall across the road a few metres ahead of the first bot
/// once it rides fast, `after` seconds into the game. The bot is told to hurry
/// everywhere: stopping from its usual cruising speed within a step or two
/// does not throw the rider.
class WallAhead : public System {
 public:
  WallAhead(Game& game, double after) : game_(game), after_(after) {}

  void afterFixedStep() override {
    time_ += kStep;
    if (placed_ || time_ < after_) return;
    std::vector<Autopilot*> bots = game_.findAll<Autopilot>();
    if (bots.empty()) return;
    Autopilot& bot = *bots.front();
    bot.settings.cruiseSpeed = bot.settings.cornerSpeed = kRammingSpeed + 5;
    MotoController* bike = bot.moto.get();
    if (!bike || !bike->rb || bike->rb->velocity().length() < kRammingSpeed) return;
    const Transform& body = bike->gameObject().transform();
    const Vec3 forward = body.forward();
    const Vec3 at = body.position() + Vec3{forward.x, 0, forward.z}.normalized() * 4.f;
    GameObject& wall = game_.create("test wall");
    wall.transform().setPositionAndRotation({at.x, 1.5f, at.z}, Quat::fromEuler(0, body.eulerAngles().y, 0));
    wall.addComponent<BoxCollider>().setSize({12, 3, 1});
    placed_ = true;
    placedAt_ = time_;
  }

  bool placed() const { return placed_; }
  double placedAt() const { return placedAt_; }

 private:
  Game& game_;
  double after_;
  double time_ = 0;
  bool placed_ = false;
  double placedAt_ = 0;
};

struct WallRide {
  int code = -1;
  std::string summary;
  std::vector<nlohmann::json> bot;  ///< the bot's telemetry lines
};

/// A bot ride of `seconds` beside the script's standing bike, with the wall
/// put in the bot's way after `wallAfter` seconds of game time.
WallRide rideIntoAWall(double seconds, double wallAfter) {
  ScratchDir dir;
  std::ofstream(dir.file("script.json")) << R"({"control": "buttons", "events": []})";
  auto game = makeRideGame();
  auto& wall = static_cast<WallAhead&>(game->addSystem(std::make_unique<WallAhead>(*game, wallAfter)));
  std::ostringstream summary;
  WallRide ride;
  ride.code = runHeadlessRide(*game,
                              {.script = dir.file("script.json"), .telemetry = dir.file("telemetry.jsonl"),
                               .bots = 1, .seconds = seconds},
                              summary);
  ride.summary = summary.str();
  EXPECT_TRUE(wall.placed()) << "the bot never got up to speed";
  std::ifstream in(dir.file("telemetry.jsonl"));
  std::optional<uint32_t> rider;
  for (std::string line; std::getline(in, line);) {
    nlohmann::json l = nlohmann::json::parse(line);
    if (!rider) rider = l["id"].get<uint32_t>();  // the script's own bike comes first
    if (l["id"] != *rider) ride.bot.push_back(std::move(l));
  }
  return ride;
}

std::optional<double> firstWhen(const std::vector<nlohmann::json>& lines, double from, bool enabled) {
  return firstTime(lines, from, [&](const nlohmann::json& l) { return l["enabled"] == enabled; });
}

/// The crash count of the summary's "Bots:" line, or -1 without one.
int botCrashes(const std::string& summary) {
  const auto bots = summary.find("Bots:");
  if (bots == std::string::npos) return -1;
  const auto crashes = summary.find("crashes ", bots);
  return crashes == std::string::npos ? -1 : std::stoi(summary.substr(crashes + 8));
}

TEST(BotRecovery, ABotThrownByAWallIsRidingAgainAfterACoupleOfSeconds) {
  const WallRide r = rideIntoAWall(/*seconds=*/20, /*wallAfter=*/5);
  ASSERT_EQ(r.code, 0) << r.summary;
  ASSERT_FALSE(r.bot.empty());
  const std::optional<double> down = firstWhen(r.bot, 0, false);
  ASSERT_TRUE(down) << "the wall did not throw the bot's rider; " << r.summary;
  const std::optional<double> up = firstWhen(r.bot, *down, true);
  ASSERT_TRUE(up) << "the bot stayed down";
  // Down for the recovery delay, plus the quarter second the bike takes to switch back on without fallen colliders.
  EXPECT_GE(*up - *down, 1.9) << "got up before the delay";
  EXPECT_LE(*up - *down, 2.6) << "got up late";
  // And it rides on: away from the wall and up to speed again.
  double fastLater = 0;
  for (const nlohmann::json& l : r.bot)
    if (l["t"].get<double>() > *up + 3) fastLater = std::max(fastLater, kmhOf(l));
  EXPECT_GT(fastLater, 20) << "the bot did not ride on after getting back on";
  const std::optional<double> againDown = firstWhen(r.bot, *up, false);
  EXPECT_TRUE(!againDown || *againDown > *up + 3) << "thrown again at once, at " << *againDown;
  // The summary counts the crash though the rider got back on.
  EXPECT_EQ(botCrashes(r.summary), 1) << r.summary;
}

}  // namespace
}  // namespace rl

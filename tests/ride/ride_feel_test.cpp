// How each bike feels, read from telemetry of rides through the on-screen
// controls: acceleration, top speed, braking, holding a circle, pulling a
// wheelie and landing the small kickers. Every bike template is ridden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/content_path.h"
#include "game/ride/autopilot.h"
#include "tests/ride/ride_harness.h"

namespace rl {
namespace {

constexpr double k100 = 100 / 3.6;
constexpr double kThrottleAt = 1;  // full_throttle.json presses at 1 s

/// A script of the content folder with its bike replaced.
std::string scriptFor(const char* file, int bike) {
  std::ifstream in(contentPath("rides") / file);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json script = nlohmann::json::parse(text.str());
  script["bike"] = bike;
  return script.dump();
}

/// Roll or pitch as a signed angle in (-180, 180].
double signedAngle(double degrees) { return std::remainder(degrees, 360.0); }
void expectAboveGround(const std::vector<nlohmann::json>& lines) {
  double lowest = INFINITY;
  for (const nlohmann::json& l : lines) lowest = std::min(lowest, l["position"][1].get<double>());
  // The body's origin rides at the ground's height and dips under it as the
  // suspension takes a landing; falling through the ground goes much further.
  EXPECT_GT(lowest, -0.3) << "the body went below the ground";
}

class BikeFeel : public testing::TestWithParam<int> {
 protected:
  int bike() const { return GetParam(); }
  /// The full-throttle run, ridden once per bike and shared by the tests that read it.
  const std::vector<nlohmann::json>& fullThrottle() {
    static std::map<int, std::vector<nlohmann::json>> runs;
    auto found = runs.find(bike());
    if (found == runs.end()) {
      const RideRun r = runRideScript(scriptFor("full_throttle.json", bike()));
      EXPECT_EQ(r.code, 0) << r.summary;
      found = runs.emplace(bike(), r.of(0, "owner")).first;
    }
    return found->second;
  }
  std::optional<double> timeTo100() {
    return firstTime(fullThrottle(), kThrottleAt, [](const nlohmann::json& l) { return l["speed"] >= k100; });
  }
};

TEST_P(BikeFeel, ReachesAHundredInFourToTenSeconds) {
  const std::optional<double> t = timeTo100();
  ASSERT_TRUE(t) << "bike " << bike() << " never reached 100 km/h in 29 s";
  RecordProperty("zeroTo100", std::to_string(*t - kThrottleAt));
  EXPECT_GE(*t - kThrottleAt, 4) << "bike " << bike();
  EXPECT_LE(*t - kThrottleAt, 10) << "bike " << bike();
  expectAboveGround(fullThrottle());
}

TEST_P(BikeFeel, TopSpeedLiesBetween110And200) {
  double top = 0;
  for (const nlohmann::json& l : fullThrottle())
    if (l["isAirborne"] == false) top = std::max(top, kmhOf(l));
  RecordProperty("topSpeedKmh", std::to_string(top));
  EXPECT_GE(top, 110) << "bike " << bike();
  EXPECT_LE(top, 200) << "bike " << bike();
}

TEST_P(BikeFeel, StopsFromAHundredWithinFiveSecondsOfFullBrake) {
  const std::optional<double> t100 = timeTo100();
  ASSERT_TRUE(t100) << "bike " << bike() << " never reached 100 km/h";
  // The same ride, deterministic up to the moment it reached 100, then full brake.
  nlohmann::json script = nlohmann::json::parse(scriptFor("full_throttle.json", bike()));
  script["seconds"] = *t100 + 8;
  script["events"].push_back({{"t", *t100}, {"release", "Acelerar"}});
  script["events"].push_back({{"t", *t100}, {"press", "Freio"}});
  const RideRun r = runRideScript(script.dump());
  ASSERT_EQ(r.code, 0) << r.summary;
  const std::vector<nlohmann::json> owner = r.of(0, "owner");
  const std::optional<double> stopped =
      firstTime(owner, *t100, [](const nlohmann::json& l) { return l["speed"] < 1; });
  ASSERT_TRUE(stopped) << "bike " << bike() << " did not stop within 8 s";
  RecordProperty("stopSeconds", std::to_string(*stopped - *t100));
  EXPECT_LE(*stopped - *t100, 5) << "bike " << bike();
  const std::optional<double> crash =
      firstTime(owner, 0, [](const nlohmann::json& l) { return l["enabled"] == false; });
  EXPECT_FALSE(crash) << "bike " << bike() << " crashed braking at " << crash.value_or(0);
}

// A rider holding a 20 m circle on the open grass north of the city: the
// joystick follows the circle (pure pursuit), the throttle button is pressed
// below 30 km/h and let go above.
TEST_P(BikeFeel, RidesATwentyMetreCircleAtThirtyKmh) {
  const Vec2 centre{0, 254};
  constexpr float radius = 20, wanted = 30 / 3.6f;
  std::vector<Vec2> circle;
  for (int i = 0; i < 72; ++i) {
    const float a = -1.5708f + static_cast<float>(i) * 6.28318f / 72;
    circle.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  LiveRide ride(bike(), {0, 0.5f, centre.y - radius}, 90, ControlMode::Joystick);
  MotoController& moto = ride.moto();
  bool throttle = false;
  std::vector<float> distances, speeds;
  bool crashed = false;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    const Vec3 p = moto.gameObject().transform().position(), f = moto.gameObject().transform().forward();
    const float speed = moto.rb->velocity().length();
    const Vec2 at{p.x, p.z};
    const AutopilotCommand cmd = pursue({}, at, {f.x, f.z}, speed, pointAhead(circle, at, 7));
    ride.stick({cmd.steer, 0});
    if (!throttle && speed < wanted - 0.4f) ride.press("Acelerar"), throttle = true;
    if (throttle && speed > wanted + 0.4f) ride.release("Acelerar"), throttle = false;
    ride.frame();
    crashed |= !moto.enabled();
    if (frame >= 60 * 15) {
      distances.push_back((at - centre).length());
      speeds.push_back(speed);
    }
  }
  EXPECT_FALSE(crashed) << "bike " << bike();
  EXPECT_TRUE(ride.player().failures().empty());
  ASSERT_FALSE(distances.empty());
  const auto [closest, farthest] = std::minmax_element(distances.begin(), distances.end());
  double meanSpeed = 0;
  for (float s : speeds) meanSpeed += s / static_cast<double>(speeds.size());
  RecordProperty("circle", std::to_string(*closest) + ".." + std::to_string(*farthest));
  EXPECT_GT(*closest, radius - 3) << "bike " << bike();
  EXPECT_LT(*farthest, radius + 3) << "bike " << bike();
  EXPECT_NEAR(meanSpeed * 3.6, 30, 4) << "bike " << bike();
}

// Up to 30 km/h on the avenue, then the rider works the wheelie button with
// the throttle held, as a player balances a wheelie: the nose keeps rising
// for a while after the button is let go (about half a second's worth of its
// turning rate), so the button is held while that overshoot would stay below
// 32 degrees and let go otherwise.
TEST_P(BikeFeel, PullsAndHoldsAWheelieWithTheWheelieButton) {
  LiveRide ride(bike(), {3, 0.5f, -190}, 180, ControlMode::Buttons);
  MotoController& moto = ride.moto();
  ride.press("Acelerar");
  bool pulling = false, crashed = false;
  double longest = 0, run = 0, highest = 0;
  float lastPitch = 0;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    const float pitch = -static_cast<float>(signedAngle(moto.gameObject().transform().eulerAngles().x));
    const float rising = (pitch - lastPitch) * 60;  // degrees per second
    lastPitch = pitch;
    const bool upToSpeed = moto.rb->velocity().length() > 30 / 3.6f || frame > 60 * 4;
    const bool pull = upToSpeed && pitch + 0.5f * rising < 32;
    if (pull && !pulling) ride.press("Grau"), pulling = true;
    if (!pull && pulling) ride.release("Grau"), pulling = false;
    ride.frame();
    run = moto.isOnWheelie ? run + 1.0 / 60 : 0;
    longest = std::max(longest, run);
    highest = std::max(highest, static_cast<double>(pitch));
    crashed |= !moto.enabled();
  }
  RecordProperty("wheelieSeconds", std::to_string(longest));
  EXPECT_FALSE(crashed) << "bike " << bike() << " crashed on the wheelie; nose up to " << highest;
  EXPECT_GE(longest, 1.5) << "bike " << bike() << ": front up for at most " << longest << " s, nose up to " << highest;
  EXPECT_TRUE(ride.player().failures().empty());
}

/// Both (all) wheels clear of what lies under them by more than a few centimetres.
bool bothWheelsOffTheGround(Game& game, const MotoController& moto) {
  for (const RigidBody* wheel : {moto.fWheelRb.get(), moto.rWheelRb.get(), moto.secondaryFWheelRb.get()}) {
    if (!wheel) continue;
    const float radius = wheel->gameObject().getComponent<SphereCollider>()->radius();
    RaycastHit below;
    if (physicsOf(game).raycast(wheel->position(), Vec3::down(), below, radius + 0.05f)) return false;
  }
  return true;
}

// The two smaller kickers of the plaza (0.4 m and 0.8 m), ridden at about
// 35 km/h: the bike leaves the ground, lands upright and rides on.
TEST_P(BikeFeel, LandsTheSmallerKickersWithoutTumbling) {
  for (float x : {96.f, 108.f}) {
    LiveRide ride(bike(), {x, 0.5f, -147}, 0, ControlMode::Buttons);
    MotoController& moto = ride.moto();
    bool throttle = false, airborne = false, braking = false, crashed = false, tumbled = false;
    float lowest = INFINITY;
    for (int frame = 0; frame < 60 * 8; ++frame) {
      const Transform& body = moto.gameObject().transform();
      const float speed = moto.rb->velocity().length();
      const float z = body.position().z;
      if (!braking && z > -100) ride.release("Acelerar"), ride.press("Freio"), braking = true, throttle = false;
      if (!braking && !throttle && speed < 9.2f) ride.press("Acelerar"), throttle = true;
      if (!braking && throttle && speed > 10.2f) ride.release("Acelerar"), throttle = false;
      ride.frame();
      airborne |= bothWheelsOffTheGround(ride.game(), moto);
      crashed |= !moto.enabled();
      lowest = std::min(lowest, body.position().y);
      const Vec3 e = body.eulerAngles();
      tumbled |= std::fabs(signedAngle(e.x)) > 60 || std::fabs(signedAngle(e.z)) > 60;
    }
    EXPECT_TRUE(braking) << "bike " << bike() << " never got past the kicker at x = " << x;
    EXPECT_FALSE(crashed) << "bike " << bike() << " crashed on the kicker at x = " << x;
    EXPECT_FALSE(tumbled) << "bike " << bike() << " tumbled on the kicker at x = " << x;
    EXPECT_GT(lowest, -0.3f) << "bike " << bike() << " went below the ground at x = " << x;
    EXPECT_TRUE(airborne) << "bike " << bike() << " never left the ground on the kicker at x = " << x;
    EXPECT_FALSE(moto.isAirborne) << "and it is back on the ground";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBike, BikeFeel, testing::Range(0, bikeTemplateCount()),
                         [](const testing::TestParamInfo<int>& info) { return "bike" + std::to_string(info.param); });

}  // namespace
}  // namespace rl

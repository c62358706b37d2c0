// Whole headless rides on the real play scene: scripts played through the
// on-screen controls, telemetry that repeats byte for byte, the refusals, a
// second peer over UDP loopback, and bots circling the city.
#include "game/ride/headless_ride.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/content/bikes/bike_templates.h"
#include "tests/ride/ride_harness.h"

namespace rl {
namespace {

/// The value of `key` in the first line at or after time t.
nlohmann::json at(const std::vector<nlohmann::json>& lines, double t, const char* key) {
  // Lines are searched in log order whatever bike or peer they belong to, so callers first narrow
  // them to one copy of one bike, as with of(0, "owner"). A time between two steps gives the next
  // step's line.
  for (const nlohmann::json& l : lines)
    if (l["t"].get<double>() >= t) return l[key];
  // The ASSERT macros return void and cannot stand in a function with a result, so the failure is
  // recorded here and the caller carries on.
  ADD_FAILURE() << "no line at " << t;
  // The json null sorts before every number, so an EXPECT_LT on it would pass; the failure
  // recorded above still fails the test. Taking a double from it throws.
  return nullptr;
}

// The throttle is held from 0.5 to 4.0 s, the left button from 2.5 to 3.0 s, and the brake from
// 4.0 s to the end. The tests below sample inside these spans, so moving an event means moving
// their sample times too.
constexpr const char* kThrottleThenBrake = R"({
  "bike": 0, "spawn": 0, "control": "buttons", "seconds": 6,
  "events": [
    {"t": 0.5, "press": "Acelerar"},
    {"t": 2.5, "press": "Esquerda"},
    {"t": 3.0, "release": "Esquerda"},
    {"t": 4.0, "release": "Acelerar"},
    {"t": 4.0, "press": "Freio"}
  ]})";

TEST(HeadlessRide, TheSameScriptGivesTheSameTelemetryByteForByte) {
  const RideRun first = runRideScript(kThrottleThenBrake);
  const RideRun second = runRideScript(kThrottleThenBrake);
  ASSERT_EQ(first.code, 0) << first.summary;
  // Two empty texts would also compare equal, so the comparison below means something only once
  // this holds.
  ASSERT_FALSE(first.telemetry.empty());
  EXPECT_EQ(first.lines.size(), 300u) << "6 s of 0.02 s steps, one bike";
  // Compared inside EXPECT_TRUE so that a mismatch prints one short message; EXPECT_EQ would print
  // both telemetry texts, 300 lines each.
  EXPECT_TRUE(first.telemetry == second.telemetry) << "the runs differ";
  EXPECT_EQ(first.summary, second.summary);
}

TEST(HeadlessRide, TheScriptRidesThroughTheOnScreenButtons) {
  const RideRun r = runRideScript(kThrottleThenBrake);
  ASSERT_EQ(r.code, 0) << r.summary;
  const std::vector<nlohmann::json> owner = r.of(0, "owner");
  ASSERT_FALSE(owner.empty());
  EXPECT_EQ(at(owner, 0.3, "rawCustomAccelerationAxis"), 0) << "nothing held yet";
  EXPECT_EQ(at(owner, 1.0, "rawCustomAccelerationAxis"), 2) << "the throttle button held";
  EXPECT_GT(at(owner, 1.0, "customAccelerationAxis"), 0.5);
  // Json values compare but do not add, hence the doubles. Speed is in m/s, so the bike must gain
  // more than 3 m/s, about 11 km/h, by 3.9 s, just before the throttle is let go.
  EXPECT_GT(at(owner, 3.9, "speed").get<double>(), at(owner, 1.0, "speed").get<double>() + 3) << "the bike gathers speed";
  EXPECT_LT(at(owner, 2.9, "customSteerAxis"), -0.2) << "the left button steers left";
  EXPECT_EQ(at(owner, 4.5, "rawCustomAccelerationAxis"), -2) << "the brake button held";
  EXPECT_LT(at(owner, 5.9, "speed"), at(owner, 4.0, "speed")) << "and it slows down";
  // Every record names the controller's state.
  for (const char* key : {"position", "eulerAngles", "speed", "currGear", "prevGear", "currentGear", "gearRatio",
                          "changeGear", "pickUpSpeed", "turnLeanAmount", "isAirborne", "stuntMode", "isReversing",
                          "isOnWheelie", "manterGrau", "customAccelerationAxis", "rawCustomAccelerationAxis",
                          "customSteerAxis", "customLeanAxis", "wheelieInput", "deltaAngularVelocity",
                          "angularDrag", "centerOfMass", "fSuspensionElevation", "rSuspensionAngle"})
    EXPECT_TRUE(owner.front().contains(key)) << key;
  EXPECT_NE(r.summary.find("Ride: 6.00 s on bike 0, 1 peer, 300 telemetry lines"), std::string::npos) << r.summary;
}

TEST(HeadlessRide, KeysAndTheJoystickReachTheControlsToo) {
  // W stays down from 0.5 to 3.0 s while the stick goes from full left to pulled down, so the
  // throttle and the stick act at the same time. A null stick lets it go.
  const RideRun r = runRideScript(R"({
    "spawn": 0, "control": "joystick", "seconds": 4,
    "events": [
      {"t": 0.5, "keyDown": "W"},
      {"t": 1.0, "stick": [-1, 0]},
      {"t": 2.5, "stick": [0, -0.9]},
      {"t": 3.0, "stick": null},
      {"t": 3.0, "keyUp": "W"}
    ]})");
  ASSERT_EQ(r.code, 0) << r.summary;
  const std::vector<nlohmann::json> owner = r.of(0, "owner");
  EXPECT_EQ(at(owner, 0.8, "rawCustomAccelerationAxis"), 2) << "W holds the throttle";
  // Sampled 0.1 s before the stick leaves the left at 2.5 s, which gives the axes 1.4 s to get
  // there.
  EXPECT_LT(at(owner, 2.4, "customSteerAxis"), -0.8) << "stick to the left steers left";
  EXPECT_LT(at(owner, 2.4, "customLeanAxis"), -0.8) << "and leans left";
  EXPECT_EQ(at(owner, 2.9, "wheelieInput"), true) << "stick pulled down asks for a wheelie";
  EXPECT_EQ(at(owner, 3.5, "wheelieInput"), false);
  EXPECT_EQ(at(owner, 3.5, "rawCustomAccelerationAxis"), 0);
}

TEST(HeadlessRide, TheSpawnPointOfTheScriptIsWhereTheBikeStarts) {
  // Spawn point 5 of the city faces the plaza's kickers from (108, 0.5, -147).
  const RideRun r = runRideScript(R"({"spawn": 5, "seconds": 0.5})");
  ASSERT_EQ(r.code, 0) << r.summary;
  const nlohmann::json first = r.of(0, "owner").front();
  // Only x and z are compared, since the height changes as the bike settles from half a metre up.
  EXPECT_NEAR(first["position"][0].get<double>(), 108, 1);
  EXPECT_NEAR(first["position"][2].get<double>(), -147, 1);
}

TEST(HeadlessRide, RefusesWhatItCannotUse) {
  ScratchDir dir;
  std::ostringstream out;
  auto game = makeRideGame();
  EXPECT_EQ(runHeadlessRide(*game, {.script = dir.file("missing.json"), .telemetry = {}}, out), 2);
  EXPECT_NE(out.str().find("Ride script error: cannot read the ride script"), std::string::npos) << out.str();

  // Each event may carry just one action; this one has both a press and a keyDown, and the whole
  // script is refused with code 2 before any ride.
  const RideRun bad = runRideScript(R"({"events": [{"t": 1, "press": "Acelerar", "keyDown": "W"}]})");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.summary.find("expected one action, found 2"), std::string::npos) << bad.summary;

  std::ostringstream noFile;
  auto other = makeRideGame();
  // An empty object is a valid script, so the refusal below can come only from the telemetry path.
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // ride reads it.
  std::ofstream(dir.file("ok.json")) << "{}";
  // The folder "no" is not created in the scratch directory, so the file cannot be opened there.
  EXPECT_EQ(runHeadlessRide(*other, {.script = dir.file("ok.json"), .telemetry = dir.path / "no" / "such.jsonl"},
                            noFile), 2);
  EXPECT_NE(noFile.str().find("cannot write the telemetry file"), std::string::npos) << noFile.str();
}

TEST(HeadlessRide, EventsThatCannotBePlayedAreCountedAndFailTheRide) {
  // The three failures are a button that does not exist, a release of a button that is not held,
  // and a stick move while the controls are buttons.
  const RideRun r = runRideScript(R"({
    "control": "buttons", "seconds": 1,
    "events": [
      {"t": 0.1, "press": "Turbo"},
      {"t": 0.2, "release": "Acelerar"},
      {"t": 0.3, "stick": [1, 0]}
    ]})");
  // Code 3 marks a ride that ran with unplayable events, as against 2 for a script or file refused
  // at the start.
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.summary.find("script failures 3"), std::string::npos) << r.summary;
  EXPECT_EQ(r.lines.size(), 50u) << "the ride still runs to its end";
}

TEST(HeadlessRide, ASecondPeerLogsItsRemoteCopyBesideTheOwner) {
  const RideRun r = runRideScript(R"({
    "peers": 2, "seconds": 5, "control": "buttons",
    "events": [{"t": 0.5, "press": "Acelerar"}, {"t": 4, "release": "Acelerar"}]})");
  ASSERT_EQ(r.code, 0) << r.summary;
  const std::vector<nlohmann::json> owner = r.of(0, "owner"), remote = r.of(1, "remote");
  ASSERT_EQ(owner.size(), 250u);
  // The owner has 5 / 0.02 = 250 lines; the copy may have up to 49 fewer, just under a second's
  // worth.
  ASSERT_GT(remote.size(), 200u) << "the peer steps in lockstep with the host";
  EXPECT_EQ(remote.front()["id"], owner.front()["id"]) << "the same bike";
  // The remote copy follows the owner within the replication delay.
  const auto position = [](const nlohmann::json& l) {
    return Vec3{l["position"][0].get<float>(), l["position"][1].get<float>(), l["position"][2].get<float>()};
  };
  const float travelled = (position(owner.back()) - position(owner.front())).length();
  EXPECT_GT(travelled, 10) << "the owner rode off";
  // The allowed lag grows with the ride: after 40 m the copy may end up to 0.2 * 40 + 1 = 9 m from
  // the owner.
  EXPECT_LT((position(remote.back()) - position(owner.back())).length(), 0.2f * travelled + 1);
  // A copy that merely appeared at the owner's last position would pass the check above, so it
  // must also have covered over half the distance itself.
  EXPECT_GT((position(remote.back()) - position(remote.front())).length(), 0.5f * travelled);
  // The fastest sample is taken rather than the last, because the throttle is released at 4 s and
  // the bike may have slowed by the end.
  EXPECT_GT(std::max_element(remote.begin(), remote.end(),
                             [](auto& a, auto& b) { return a["speed"] < b["speed"]; })->at("speed").get<double>(), 3)
      << "its speed comes from its motion";
  EXPECT_NE(r.summary.find("2 peers"), std::string::npos) << r.summary;
}

TEST(HeadlessRide, BotsCircleTheCityWithoutStopping) {
  const RideRun r = runRideScript("{}", /*bots=*/3, /*seconds=*/25);
  ASSERT_EQ(r.code, 0) << r.summary;
  EXPECT_NE(r.summary.find("Bots: 3 riders for 25.00 s"), std::string::npos) << r.summary;
  // Each bot is logged as an owner copy of the host; every one gets going and keeps going.
  std::set<uint32_t> ids;
  for (const nlohmann::json& l : r.lines) ids.insert(l["id"].get<uint32_t>());
  EXPECT_EQ(ids.size(), 4u) << "the rider and three bots";
  const uint32_t rider = r.lines.front()["id"].get<uint32_t>();  // the script's own bike, left standing
  for (uint32_t id : ids) {
    if (id == rider) continue;
    const std::vector<nlohmann::json> bike = r.of(0, "owner", id);
    double fastLate = 0;
    for (const nlohmann::json& l : bike)
      if (l["t"].get<double>() > 15) fastLate = std::max(fastLate, l["speed"].get<double>());
    // One sample above 5 m/s (18 km/h) in the last ten seconds is enough, so a bot may slow for a
    // corner.
    EXPECT_GT(fastLate, 5) << "bot " << id << " is still riding late in the ride";
  }
}

// The load a host takes with `--bots 8 --seconds 60`: eight riders on the two
// rings in both directions meet at the crossings; they keep riding all the
// minute and hardly ever fall.
TEST(HeadlessRide, EightBotsRideAMinuteWithoutPilingUp) {
  const RideRun r = runRideScript(R"({"control": "buttons", "events": []})", /*bots=*/8, /*seconds=*/60);
  ASSERT_EQ(r.code, 0) << r.summary;
  const auto bots = r.summary.find("Bots: 8 riders for 60.00 s");
  ASSERT_NE(bots, std::string::npos) << r.summary;
  // Cut from the "Bots:" line on, so that the searches below cannot pick up numbers from an
  // earlier line of the summary.
  const std::string line = r.summary.substr(bots);
  // The 8 skips "crashes " with its space, and stoi stops at the first character after the digits.
  EXPECT_LE(std::stoi(line.substr(line.find("crashes ") + 8)), 2) << line;
  // A total of 3200 m over all eight bots, on average 400 m each or 24 km/h. One stuck bot could
  // hide in the sum, hence the check per bot below.
  EXPECT_GT(std::stod(line.substr(line.find("distance ") + 9)), 8 * 400) << line;
  // Every bot still covers ground in the last half minute.
  std::map<uint32_t, double> late;
  const uint32_t rider = r.lines.front()["id"].get<uint32_t>();
  std::map<uint32_t, Vec3> last;
  for (const nlohmann::json& l : r.lines) {
    const uint32_t id = l["id"].get<uint32_t>();
    const Vec3 p{l["position"][0].get<float>(), 0, l["position"][2].get<float>()};
    // Lines of different bikes alternate, so each step is measured from the same bike's previous
    // line. Adding up steps gives the length of the path, where start to end would shrink for a
    // bot that circles back.
    if (id != rider && l["t"].get<double>() > 30 && last.count(id)) late[id] += (p - last[id]).length();
    // Updated for every line, also before 30 s, so the first step after that mark has a position
    // to start from.
    last[id] = p;
  }
  // A bot without late lines would have no entry and the loop below would pass over it, so the
  // count is checked first.
  ASSERT_EQ(late.size(), 8u);
  for (const auto& [id, distance] : late) EXPECT_GT(distance, 200) << "bot " << id << " in the last 30 s";
}

TEST(HeadlessRide, WithoutAScriptTheRidersOwnBikeIsTheFirstBot) {
  auto game = makeRideGame();
  std::ostringstream out;
  // With no script there is no separate standing bike: the two bots include the rider's own, and
  // the summary says 2 riders, not 3.
  EXPECT_EQ(runHeadlessRide(*game, {.script = {}, .telemetry = {}, .bots = 2, .seconds = 12}, out), 0);
  const std::string summary = out.str();
  EXPECT_EQ(summary.find("Ride:"), std::string::npos) << summary;
  const auto distanceAt = summary.find("distance ");
  // Must stop here on failure: npos + 9 wraps round to 8, and the number would be read from an
  // unrelated place.
  ASSERT_NE(distanceAt, std::string::npos) << summary;
  EXPECT_GT(std::stod(summary.substr(distanceAt + 9)), 100) << summary;
  EXPECT_NE(summary.find("Bots: 2 riders for 12.00 s"), std::string::npos) << summary;
}

// Put down at a spawn point, half a metre above the street, with no input.
TEST(HeadlessRide, ABikeLeftAloneStandsStillWithinTwoSeconds) {
  for (int bike = 0; bike < bikeTemplateCount(); ++bike) {
    // Pairs that each start with a string make a json object, here {"bike": 0, "spawn": 1,
    // "seconds": 3} for the first bike. Each bike gets its own spawn point.
    const RideRun r = runRideScript(nlohmann::json{{"bike", bike}, {"spawn", bike + 1}, {"seconds", 3}}.dump());
    ASSERT_EQ(r.code, 0) << r.summary;
    double fastest = 0, fastestSpin = 0;
    for (const nlohmann::json& l : r.of(0, "owner"))
      if (l["t"].get<double>() >= 2) {
        fastest = std::max(fastest, l["speed"].get<double>());
        // The spin is signed, so its size is taken; otherwise a wheel turning backwards would
        // never raise the maximum.
        fastestSpin = std::max(fastestSpin, std::fabs(l["deltaAngularVelocity"].get<double>()));
      }
    EXPECT_LT(fastest, 0.02) << "bike " << bike;
    EXPECT_LT(fastestSpin, 0.1) << "bike " << bike << ": the rear wheel still turns";
  }
}

TEST(HeadlessRide, TheBotSummaryCountsOneRiderInTheSingular) {
  auto game = makeRideGame();
  std::ostringstream out;
  EXPECT_EQ(runHeadlessRide(*game, {.script = {}, .telemetry = {}, .bots = 1, .seconds = 1}, out), 0);
  // The " for" after "rider" matters: without it the text would also match the plural "riders".
  EXPECT_NE(out.str().find("Bots: 1 rider for 1.00 s"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace rl

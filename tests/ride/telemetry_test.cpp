// The telemetry record and its writer, on a bike controller that never
// starts (its object stays inactive), so every value is the one set here.
#include "game/ride/telemetry_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/game.h"
#include "game/bike/moto_controller.h"
#include "game/ride/bike_telemetry.h"
#include "game/ride/telemetry_fields.h"

namespace rl {
namespace {

// getline drops the line ends and gives no extra empty line after a final one, so the size of the
// result is the number of records written.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Members are initialised in the order they are declared, and the later ones use the earlier: the
// recorder needs the game and the stream, and the bike needs the game. The 1 passed to the
// recorder comes back as "peer" in the records.
struct RecorderFixture : testing::Test {
  Game game{GameConfig{.logToFile = false}};
  std::shared_ptr<std::ostringstream> text = std::make_shared<std::ostringstream>();
  TelemetryRecorder& recorder = game.addSystem(std::make_unique<TelemetryRecorder>(game, text, 1));
  MotoController& moto = makeBike("bike");

  MotoController& makeBike(std::string name) {
    GameObject& object = game.create(std::move(name));
    // This has to come before the component is added; the other way round the controller would
    // join an active object.
    object.setActive(false);
    return object.addComponent<MotoController>();
  }
  /// One frame of exactly one physics step.
  void step() { game.frame(game.time().fixedDeltaTime()); }
  // Parses the stream from its beginning on each call, so the records of earlier steps are
  // included in the result.
  std::vector<nlohmann::json> records() {
    std::vector<nlohmann::json> out;
    for (const std::string& line : linesOf(text->str())) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(RecorderFixture, WritesOneLinePerStepLedByTheTimeAndTags) {
  recorder.track({{moto, "owner"}});
  step();  // before begin(): nothing
  recorder.begin();
  step();
  step();
  step();
  const std::vector<std::string> lines = linesOf(text->str());
  ASSERT_EQ(lines.size(), 3u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. The
  // raw text is compared because parsing would lose the order of the keys. The time is 0.02
  // although a step ran before begin(), so it counts from begin().
  EXPECT_EQ(lines[0].rfind(R"({"t":0.02,"peer":1,"copy":"owner","id":0,)", 0), 0u) << lines[0];
  EXPECT_EQ(lines[2].rfind(R"({"t":0.06,"peer":1,)", 0), 0u) << "times are whole steps, no float noise: " << lines[2];
  EXPECT_EQ(recorder.linesWritten(), 3u);
}

TEST_F(RecorderFixture, RecordsTheControllerStateUnderItsOwnNames) {
  moto.gameObject().transform().setPosition({1.5f, 0.25f, -3});
  // The two gear values differ on purpose, 3 here and 0 in the engine settings, so that swapped
  // keys in the record would show.
  moto.currGear = 3;
  moto.prevGear = 2;
  moto.engineSettings.currentGear = 0;
  moto.engineSettings.gearRatio = 0.4f;
  moto.changeGear = false;
  moto.customSteerAxis = -0.5f;
  moto.customAccelerationAxis = 0.1f;
  moto.turnLeanAmount = -12.5f;
  moto.isAirborne = true;
  moto.manterGrau = true;
  moto.wheelieInput = true;
  recorder.track({{moto, "owner"}});
  recorder.begin();
  step();
  const nlohmann::json r = records().at(0);
  EXPECT_EQ(r["position"], nlohmann::json::parse("[1.5, 0.25, -3.0]"));
  EXPECT_EQ(r["eulerAngles"], nlohmann::json::parse("[0.0, 0.0, 0.0]"));
  EXPECT_EQ(r["speed"], 0.0) << "no body: no speed";
  EXPECT_EQ(r["currGear"], 3);
  EXPECT_EQ(r["prevGear"], 2);
  EXPECT_EQ(r["currentGear"], 0);
  // Compares the written text: 0.4f widened to a double would print as 0.4000000059604645. Values
  // such as -0.5 are exact and can be compared as numbers.
  EXPECT_EQ(r["gearRatio"].dump(), "0.4") << "floats at float precision";
  EXPECT_EQ(r["changeGear"], false);
  EXPECT_EQ(r["customSteerAxis"], -0.5);
  EXPECT_EQ(r["customAccelerationAxis"].dump(), "0.1");
  EXPECT_EQ(r["turnLeanAmount"], -12.5);
  EXPECT_EQ(r["isAirborne"], true);
  EXPECT_EQ(r["stuntMode"], false);
  EXPECT_EQ(r["isOnWheelie"], false);
  EXPECT_EQ(r["manterGrau"], true);
  EXPECT_EQ(r["wheelieInput"], true);
  for (const char* replicated : {"rawCustomAccelerationAxis", "customLeanAxis", "pickUpSpeed", "deltaAngularVelocity"})
    EXPECT_EQ(r[replicated], 0.0) << replicated;
  // Values without a source are left out of the record, not written as 0, so a reader can tell
  // missing from zero.
  EXPECT_FALSE(r.contains("angularDrag")) << "no body: no body values";
  EXPECT_FALSE(r.contains("fSuspensionElevation")) << "no suspension: no suspension values";
}

TEST_F(RecorderFixture, RegisteredFieldsAddTheirKeysForEveryTrackedCopy) {
  MotoController& other = makeBike("other");
  // A registered writer gets the object of the tracked copy and the line built so far, and adds
  // its keys to that line. The second writer looks for the first one's key to reveal the order
  // they ran in.
  game.context().get<TelemetryFields>().fields.push_back(
      [](GameObject& root, nlohmann::json& line) { line["rootName"] = root.name(); });
  game.context().get<TelemetryFields>().fields.push_back(
      [](GameObject&, nlohmann::json& line) { line["order"] = line.contains("rootName") ? "after" : "before"; });
  recorder.track({{moto, "owner"}, {other, "remote"}});
  recorder.begin();
  step();
  const std::vector<nlohmann::json> r = records();
  // One step with two tracked copies gives two records, in the order they were passed to track().
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]["rootName"], "bike");
  EXPECT_EQ(r[1]["rootName"], "other");
  EXPECT_EQ(r[1]["copy"], "remote");
  EXPECT_EQ(r[0]["order"], "after") << "writers run in registration order";
}

TEST_F(RecorderFixture, ARemoteCopysSpeedIsHowFarItMovedInTheStep) {
  recorder.track({{moto, "remote"}});
  recorder.begin();
  for (int i = 0; i < 3; ++i) {
    // Moves the bike 0.1 further before each step. With steps of 0.02 s that is 0.1 / 0.02 = 5,
    // the speed expected from the second record on.
    moto.gameObject().transform().setPosition({0, 0, 0.1f * static_cast<float>(i)});
    step();
  }
  const std::vector<nlohmann::json> r = records();
  EXPECT_EQ(r[0]["speed"], 0.0) << "no earlier pose to compare with";
  EXPECT_NEAR(r[1]["speed"].get<double>(), 5, 1e-4);
  EXPECT_NEAR(r[2]["speed"].get<double>(), 5, 1e-4);
}

TEST_F(RecorderFixture, SkipsGoneBikesAndStopsForGoodAtTheEnd) {
  MotoController& other = makeBike("other");
  recorder.track({{moto, "owner"}, {other, "owner"}});
  recorder.begin();
  step();
  game.destroy(other.gameObject());
  step();  // removed at the end of this frame: still written
  step();
  // Two bikes in the first step, two in the step that removes one, and one in the last.
  EXPECT_EQ(records().size(), 2u + 2u + 1u);
  recorder.end();
  // The recorder shares ownership of the stream, so a count of 1 means that only the fixture's
  // pointer is left.
  EXPECT_EQ(text.use_count(), 1) << "the stream is let go";
  step();
  EXPECT_EQ(records().size(), 5u);
}

TEST(TelemetryNumber, WritesTheShortestDecimalOfTheFloat) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"}, {-0.02f, "-0.02"}, {3, "3.0"}, {1e-7f, "1e-07"}, {123456.7f, "123456.7"},
      {std::nanf(""), "null"}, {INFINITY, "null"},  // JSON has neither; null marks the broken value
  };
  // The text is compared because the number alone would hide the difference: 0.1f taken as a
  // double prints as 0.10000000149011612. A whole value keeps its ".0", so it still reads back as
  // a floating-point number.
  for (const Case& c : cases) EXPECT_EQ(telemetryNumber(c.value).dump(), c.text) << c.value;
}

}  // namespace
}  // namespace rl

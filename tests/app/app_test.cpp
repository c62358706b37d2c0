// The game executable from the outside: its flags, the prefs tool, a headless
// run and a rendered screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/app/run_app.h"

namespace rl::test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(AppCommandLine, HelpListsTheFlagsAndThePrefsCommand) {
  AppSandbox box;
  AppRun run = box.run("--help");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* flag : {"--headless", "--prefs", "--screenshot", "--frames", "--ride", "--telemetry", "--bots",
                           "--seconds", "--bike", "prefs"})
    EXPECT_TRUE(contains(run.output, flag)) << flag << " missing from:\n" << run.output;
}

// Command lines that must be refused before anything runs.
class RefusedCommandLines : public testing::TestWithParam<const char*> {};

TEST_P(RefusedCommandLines, ExitWithAnError) {
  AppSandbox box;
  AppRun run = box.run(std::string(GetParam()) + " " + box.prefsFlag());
  EXPECT_NE(run.exitCode, 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(AppCommandLine, RefusedCommandLines,
                         testing::Values("--no-such-flag",
                                         "--screenshot shot.png",     // needs --frames
                                         "--frames 0 --headless",     // not a positive count
                                         "--seconds -1 --headless",
                                         "--bike -2 --headless",
                                         "--bike 99 --headless",     // no such bike
                                         "--ride /no/such/script.json"));

// Values written with `prefs set` read back with `prefs get` as KEY, KIND, VALUE.
struct PrefsRoundTrip {
  const char* key;
  const char* kindFlag;
  const char* value;
  const char* printed;
};

void PrintTo(const PrefsRoundTrip& p, std::ostream* os) { *os << p.key; }

class PrefsCommand : public testing::TestWithParam<PrefsRoundTrip> {};

TEST_P(PrefsCommand, SetThenGetRoundTripsThroughTheFile) {
  AppSandbox box;
  const PrefsRoundTrip p = GetParam();
  AppRun set = box.run(std::string("prefs set ") + p.key + " " + p.kindFlag + " '" + p.value + "' " + box.prefsFlag());
  ASSERT_EQ(set.exitCode, 0) << set.output;
  AppRun get = box.run(std::string("prefs get ") + p.key + " " + box.prefsFlag());
  EXPECT_EQ(get.exitCode, 0) << get.output;
  EXPECT_EQ(get.output, std::string(p.key) + "\t" + p.printed + "\n");
}

INSTANTIATE_TEST_SUITE_P(AppCommandLine, PrefsCommand,
                         testing::Values(PrefsRoundTrip{"IdBike", "--int", "2", "int\t2"},
                                         PrefsRoundTrip{"Money", "--float", "12.5", "float\t12.5"},
                                         PrefsRoundTrip{"playername", "--text", "João", "text\tJoão"}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST(AppCommandLine, PrefsFlagBeforeTheCommandNamesTheFileToo) {
  AppSandbox box;
  ASSERT_EQ(box.run(box.prefsFlag() + " prefs set money --int 40").exitCode, 0);
  AppRun get = box.run("prefs get money " + box.prefsFlag());
  EXPECT_EQ(get.output, "money\tint\t40\n");
  EXPECT_EQ(box.run("prefs get diamantes " + box.prefsFlag()).exitCode, 1) << "a key never set";
}

TEST(AppHeadless, ARunOfTwoSecondsExitsCleanlyAndSaysWhatItDid) {
  AppSandbox box;
  AppRun run = box.run("--headless --seconds 2 " + box.prefsFlag());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "2.00 s")) << "the summary gives the time ridden:\n" << run.output;
  AppRun mode = box.run("prefs get Mode " + box.prefsFlag());
  EXPECT_EQ(mode.output, "Mode\tint\t2\n") << "the run rides in solo mode";
}

TEST(AppHeadless, WithoutADisplayItSaysSoAndRidesHeadless) {
  AppSandbox box;
  AppRun run = box.run("--seconds 1 " + box.prefsFlag(), "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "No display")) << run.output;
}

TEST(AppHeadless, ABotRideIsHeadlessByNatureAndSaysNothingAboutTheDisplay) {
  AppSandbox box;
  AppRun run = box.run("--bots 2 --seconds 1 " + box.prefsFlag(), "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(contains(run.output, "No display")) << run.output;
}

TEST(AppHeadless, AScriptedRideWritesItsTelemetryWhereItWasAsked) {
  AppSandbox box;
  const auto script = box.file("throttle.json"), telemetry = box.file("ride.jsonl");
  std::ofstream(script) << R"({"events": [{"t": 0.2, "press": "Acelerar"}, {"t": 1.0, "release": "Acelerar"}]})";
  AppRun run = box.run("--ride '" + script.string() + "' --telemetry '" + telemetry.string() + "' --seconds 1.5 " +
                       box.prefsFlag());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream lines(telemetry);
  std::string first;
  ASSERT_TRUE(std::getline(lines, first)) << "no telemetry written";
  EXPECT_EQ(first.front(), '{') << first;
}

TEST(AppHeadless, TheNamedBikeIsStoredAsTheChosenOne) {
  AppSandbox box;
  ASSERT_EQ(box.run("--headless --seconds 0.5 --bike 1 " + box.prefsFlag()).exitCode, 0);
  EXPECT_EQ(box.run("prefs get IdBike " + box.prefsFlag()).output, "IdBike\tint\t1\n");
}

TEST(AppWindow, AScreenshotOfThePlaySceneIsAPng) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  AppSandbox box;
  const auto png = box.file("play.png");
  AppRun run = box.run("--screenshot '" + png.string() + "' --frames 30 " + box.prefsFlag());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream file(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), {});
  ASSERT_GT(bytes.size(), 1000u) << "a 1280x720 frame of the city is no tiny file";
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace rl::test

// The game executable from the outside: its flags, the prefs tool, a headless
// run and a rendered screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/app/run_app.h"

namespace rl::test {
namespace {

// Runs the game as a separate process and judges it by its exit code, its printed output and the
// files it leaves behind. A test makes an AppSandbox, passes command lines to its run method and
// examines the AppRun it gets back. The prefs flag names the same file for the runs of one
// sandbox, so what one process stores a later prefs get can read. Tables of refused command lines,
// unusable rides and stored values feed the parameterised tests; the remaining ones follow single
// runs, and those that open a window are skipped when DISPLAY is not set.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(AppCommandLine, HelpListsTheFlagsAndThePrefsCommand) {
  AppSandbox box;
  AppRun run = box.run("--help");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // EXPECT inside the loop, so one run reports all the missing flags together.
  for (const char* flag : {"--headless", "--prefs", "--screenshot", "--frames", "--ride", "--telemetry", "--bots",
                           "--seconds", "--bike", "--host", "--join", "--lobby-name", "--max-players", "--name",
                           "--services", "--load-every", "--connect", "--direct-port", "--local-address", "prefs"})
    EXPECT_TRUE(contains(run.output, flag)) << flag << " missing from:\n" << run.output;
}

// Command lines that must be refused before anything runs: exit 2 with a
// readable reason and the way to the help.
struct RefusedLine {
  // Written in shell syntax: quotes keep a name with a space or an empty name as one argument, and
  // the printf substitution produces a byte that cannot occur in UTF-8.
  const char* arguments;
  const char* reason;  // part of what is printed
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in failure
// messages, so it must stay in the namespace of the type.
void PrintTo(const RefusedLine& r, std::ostream* os) { *os << r.arguments; }

class RefusedCommandLines : public testing::TestWithParam<RefusedLine> {};

TEST_P(RefusedCommandLines, ExitWithTheDocumentedCodeAndAReadableReason) {
  AppSandbox box;
  // The prefs flag is added so that a line accepted by mistake would still use the sandbox's prefs
  // file.
  AppRun run = box.run(std::string(GetParam().arguments) + " " + box.prefsFlag());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  // Many mistakes share exit code 2, so the reason shows that the line was refused for the mistake
  // it was written to contain.
  EXPECT_TRUE(contains(run.output, GetParam().reason)) << run.output;
  EXPECT_TRUE(contains(run.output, "--help")) << run.output;
  // The largest double has 309 digits when written out, so a range message quoting both limits in
  // full would pass 400 characters.
  EXPECT_LT(run.output.size(), 400u) << "no 309-digit bounds: " << run.output;
}

// The values sit at or beyond the edges of what is accepted: 0 and 70000 for a port, a lobby name
// of 14 letters where 11 fit. The seconds include nan because it compares false with any bound, so
// a check that only rejects too small and too large would let it through. Tests are named by
// index, as GoogleTest names may not contain the spaces and dashes of the arguments.
INSTANTIATE_TEST_SUITE_P(
    AppCommandLine, RefusedCommandLines,
    testing::Values(RefusedLine{"--no-such-flag", "--no-such-flag"},
                    RefusedLine{"--screenshot shot.png", "--frames"},  // needs --frames
                    RefusedLine{"--frames 0 --headless", "not in range 1 to"},
                    RefusedLine{"--seconds -1 --headless", "at most 86400 seconds (24 h)"},
                    RefusedLine{"--seconds 0 --headless", "at most 86400 seconds (24 h)"},
                    RefusedLine{"--seconds nan --headless", "not nan"},
                    RefusedLine{"--seconds inf --headless", "not inf"},
                    RefusedLine{"--seconds 1e308 --headless", "not 1e308"},
                    RefusedLine{"--seconds 1e12 --headless", "not 1e12"},
                    RefusedLine{"--seconds 10s --headless", "not 10s"},
                    RefusedLine{"--bots -1", "not in range 0 to 64"},
                    RefusedLine{"--bots many", "not in range 0 to 64"},
                    RefusedLine{"--bike -2 --headless", "--bike"},
                    RefusedLine{"--bike 99 --headless", "--bike"},  // no such bike
                    RefusedLine{"--ride /no/such/script.json", "does not exist"},
                    RefusedLine{"--ride /tmp", "directory"},
                    RefusedLine{"--host", "add --headless"},
                    RefusedLine{"--headless --host --join Praia", "--host excludes --join"},
                    RefusedLine{"--headless --lobby-name Praia", "--lobby-name requires --host"},
                    RefusedLine{"--headless --host --lobby-name 'moto 1'", "no spaces or accents"},
                    RefusedLine{"--headless --host --lobby-name motoção", "no spaces or accents"},
                    RefusedLine{"--headless --host --lobby-name NomeMuitoLongo", "1 to 11 letters"},
                    RefusedLine{"--headless --host --max-players 0", "not in range 1 to 64"},
                    RefusedLine{"--headless --connect 127.0.0.1", "a host is ADDRESS:PORT"},
                    RefusedLine{"--headless --connect 127.0.0.1:0", "a host is ADDRESS:PORT"},
                    RefusedLine{"--headless --connect 'ho st:27015'", "a host is ADDRESS:PORT"},
                    RefusedLine{"--headless --connect 127.0.0.1:1 --join Praia", "excludes"},
                    RefusedLine{"--headless --direct-port 27015", "--direct-port requires --host"},
                    RefusedLine{"--headless --join Praia --local-address 127.0.0.2", "--local-address requires --connect"},
                    RefusedLine{"--headless --connect 127.0.0.1:1 --local-address lo", "IPV4"},
                    RefusedLine{"--headless --host --direct-port 70000", "not in range 1 to 65535"},
                    RefusedLine{"--headless --host --load-every nan", "the time between load lines is more than 0"},
                    RefusedLine{"--headless --join Praia --name ''", "1 to 29 bytes of UTF-8"},
                    RefusedLine{"--headless --join Praia --name \"$(printf '\\377')\"", "1 to 29 bytes of UTF-8"},
                    RefusedLine{"--headless --join Praia --name aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "1 to 29 bytes"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Ride scripts and telemetry targets the game cannot use.
struct BadRide {
  // Becomes the test's name, so it must be unique and made of letters, digits or underscores.
  const char* what;
  std::string script;     // written to ride.json; empty: no script of our own
  const char* arguments;  // after --ride ride.json; {dir} is the sandbox
  int exitCode;
  const char* reason;
};

// Prints the name alone, since a script can be 200,000 characters long.
void PrintTo(const BadRide& r, std::ostream* os) { *os << r.what; }

class BadRides : public testing::TestWithParam<BadRide> {};

TEST_P(BadRides, EndWithTheDocumentedCodeAndAMessage) {
  AppSandbox box;
  const BadRide bad = GetParam();
  // The temporary stream closes at the end of this statement, so the script is completely on disk
  // before the game starts.
  std::ofstream(box.file("ride.json")) << bad.script;
  std::string arguments = bad.arguments;
  // The sandbox path is known only at run time, so the table holds a placeholder, 5 characters
  // long. Just the first one is replaced, and arguments without it, such as /dev/full, pass
  // unchanged.
  if (const size_t at = arguments.find("{dir}"); at != std::string::npos)
    arguments.replace(at, 5, box.file("").string());
  AppRun run = box.run("--ride '" + box.file("ride.json").string() + "' " + arguments + " " + box.prefsFlag());
  EXPECT_EQ(run.exitCode, bad.exitCode) << run.output;
  EXPECT_TRUE(contains(run.output, bad.reason)) << run.output;
  // The nested script alone is a hundred times this limit.
  EXPECT_LT(run.output.size(), 2000u) << "the script is never printed back";
}

// The telemetry cases fail at different points: /dev/full can be opened but refuses the data
// written to it, while a missing folder or a folder given as the file fails at opening. The last
// case runs the same half-second script with a usable target and must succeed, which ties the
// other failures to their targets; its 25 lines are 50 for each second ridden. DeepNesting goes
// 100,000 levels down, so the parser has to stop at its limit and not recurse to the end.
INSTANTIATE_TEST_SUITE_P(
    AppHeadless, BadRides,
    testing::Values(
        BadRide{"DeepNesting", std::string(100000, '[') + std::string(100000, ']'), "", 2, "nested deeper than 32 levels"},
        BadRide{"HugeLength", R"({"seconds": 1e308})", "", 2, "at most 86400 (24 h)"},
        BadRide{"EndlessLength", R"({"seconds": 1e12})", "", 2, "at most 86400 (24 h)"},
        BadRide{"NoSuchBike", R"({"bike": 5})", "", 2, "there is no bike 5"},
        BadRide{"NotJson", "{", "", 2, "not valid JSON"},
        BadRide{"FullDisk", R"({"seconds": 0.5})", "--telemetry /dev/full", 2, "writing the telemetry file /dev/full failed"},
        BadRide{"UnwritableTelemetry", R"({"seconds": 0.5})", "--telemetry {dir}/no/such/folder/t.jsonl", 2,
                "cannot write the telemetry file"},
        BadRide{"TelemetryIntoAFolder", R"({"seconds": 0.5})", "--telemetry {dir}", 2, "cannot write the telemetry file"},
        BadRide{"AGoodOneForComparison", R"({"seconds": 0.5})", "--telemetry {dir}/t.jsonl", 0, "25 telemetry lines"}),
    [](const auto& info) { return std::string(info.param.what); });

// Values written with `prefs set` read back with `prefs get` as KEY, KIND, VALUE.
struct PrefsRoundTrip {
  const char* key;
  const char* kindFlag;
  const char* value;
  // Kind and value with a tab between, as prefs get prints them after the key.
  const char* printed;
};

void PrintTo(const PrefsRoundTrip& p, std::ostream* os) { *os << p.key; }

class PrefsCommand : public testing::TestWithParam<PrefsRoundTrip> {};

TEST_P(PrefsCommand, SetThenGetRoundTripsThroughTheFile) {
  AppSandbox box;
  const PrefsRoundTrip p = GetParam();
  // Setting and reading are two processes, so the value can pass between them only through the
  // prefs file. The quotes hand the value over as a single argument.
  AppRun set = box.run(std::string("prefs set ") + p.key + " " + p.kindFlag + " '" + p.value + "' " + box.prefsFlag());
  ASSERT_EQ(set.exitCode, 0) << set.output;
  AppRun get = box.run(std::string("prefs get ") + p.key + " " + box.prefsFlag());
  EXPECT_EQ(get.exitCode, 0) << get.output;
  // The whole output is compared, so an extra line or a notice would fail the test as well.
  EXPECT_EQ(get.output, std::string(p.key) + "\t" + p.printed + "\n");
}

// The three rows cover the three kinds; the text one has a letter outside ASCII, which has to come
// back unchanged.
INSTANTIATE_TEST_SUITE_P(AppCommandLine, PrefsCommand,
                         testing::Values(PrefsRoundTrip{"IdBike", "--int", "2", "int\t2"},
                                         PrefsRoundTrip{"Money", "--float", "12.5", "float\t12.5"},
                                         PrefsRoundTrip{"playername", "--text", "João", "text\tJoão"}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST(AppCommandLine, PrefsFlagBeforeTheCommandNamesTheFileToo) {
  AppSandbox box;
  // The flag stands before the command when writing and after it when reading, so the value is
  // found only if both places name the same file.
  ASSERT_EQ(box.run(box.prefsFlag() + " prefs set money --int 40").exitCode, 0);
  AppRun get = box.run("prefs get money " + box.prefsFlag());
  EXPECT_EQ(get.output, "money\tint\t40\n");
  // Nothing has set this key in the new sandbox. The answer is marked as a default and exits 0,
  // which keeps it apart from a stored 0 and from an unknown key, which exits 1.
  AppRun never = box.run("prefs get diamantes " + box.prefsFlag());
  EXPECT_EQ(never.exitCode, 0) << "a key of the game never set reads as its default";
  EXPECT_EQ(never.output, "diamantes\tint\t0\t(default)\n");
  EXPECT_EQ(box.run("prefs get nenhuma " + box.prefsFlag()).exitCode, 1) << "a key the game does not know";
}

TEST(AppHeadless, ARunOfTwoSecondsExitsCleanlyAndSaysWhatItDid) {
  AppSandbox box;
  AppRun run = box.run("--headless --seconds 2 " + box.prefsFlag());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "2.00 s")) << "the summary gives the time ridden:\n" << run.output;
  // The ride has ended by now, so its mode must have reached the prefs file. The expected line has
  // no default mark, which shows that the value was really stored.
  AppRun mode = box.run("prefs get Mode " + box.prefsFlag());
  EXPECT_EQ(mode.output, "Mode\tint\t2\n") << "the run rides in solo mode";
}

TEST(AppHeadless, WithoutADisplayItSaysSoAndRidesHeadless) {
  AppSandbox box;
  // Both variables are removed from the environment, so the test behaves the same on a desktop as
  // on a machine with no screen.
  AppRun run = box.run("--seconds 1 " + box.prefsFlag(), "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "No display")) << run.output;
}

TEST(AppHeadless, ABotRideIsHeadlessByNatureAndSaysNothingAboutTheDisplay) {
  AppSandbox box;
  AppRun run = box.run("--bots 2 --seconds 1 " + box.prefsFlag(), "env -u DISPLAY -u WAYLAND_DISPLAY");
  // Checked along with the missing notice, because a run that failed early would not print the
  // notice either.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(contains(run.output, "No display")) << run.output;
}

TEST(AppHeadless, AScriptedRideWritesItsTelemetryWhereItWasAsked) {
  AppSandbox box;
  const auto script = box.file("throttle.json"), telemetry = box.file("ride.jsonl");
  // Both events fall within the 1.5 seconds asked for below; the script gives no length of its
  // own, so the flag sets it.
  std::ofstream(script) << R"({"events": [{"t": 0.2, "press": "Acelerar"}, {"t": 1.0, "release": "Acelerar"}]})";
  AppRun run = box.run("--ride '" + script.string() + "' --telemetry '" + telemetry.string() + "' --seconds 1.5 " +
                       box.prefsFlag());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream lines(telemetry);
  std::string first;
  // ASSERT, because the first line is examined next and must have been read.
  ASSERT_TRUE(std::getline(lines, first)) << "no telemetry written";
  EXPECT_EQ(first.front(), '{') << first;
}

TEST(AppHeadless, TheNamedBikeIsStoredAsTheChosenOne) {
  AppSandbox box;
  // The run has to succeed first; the bike it was given is then read back by a second process.
  ASSERT_EQ(box.run("--headless --seconds 0.5 --bike 1 " + box.prefsFlag()).exitCode, 0);
  EXPECT_EQ(box.run("prefs get IdBike " + box.prefsFlag()).output, "IdBike\tint\t1\n");
}

TEST(AppWindow, StartingAtTheMenuStillKeepsTheNamedBike) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  AppSandbox box;
  const auto png = box.file("menu.png");
  // The run stays at the menu, so the bike has to be stored without a ride starting. The frame
  // count is needed too, as a screenshot is refused without one.
  AppRun run = box.run("--menu --bike 2 --screenshot '" + png.string() + "' --frames 5 " + box.prefsFlag());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(box.run("prefs get IdBike " + box.prefsFlag()).output, "IdBike\tint\t2\n");
}

TEST(AppWindow, AScreenshotOfThePlaySceneIsAPng) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  AppSandbox box;
  const auto png = box.file("play.png");
  AppRun run = box.run("--solo --screenshot '" + png.string() + "' --frames 30 " + box.prefsFlag());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Opened in binary mode because the PNG signature contains line-ending bytes, which a text
  // conversion could change.
  std::ifstream file(png, std::ios::binary);
  // The empty braces make a default iterator, which stands for the end of the stream, so the whole
  // file is read.
  std::string bytes((std::istreambuf_iterator<char>(file)), {});
  ASSERT_GT(bytes.size(), 1000u) << "a 1280x720 frame of the city is no tiny file";
  // The first eight bytes of a PNG file are its fixed signature; the length is given so that
  // exactly those eight are compared.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace rl::test

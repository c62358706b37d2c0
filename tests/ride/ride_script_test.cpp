// Reading ride scripts: every setting and action, time order, and the
// malformed scripts that must be refused with a reason.
#include "game/ride/ride_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/key_names.h"

namespace rl {
namespace {

// The release at t 6 stands second in the file, so the test passes only if events are sorted. The
// indices below are places after sorting. The "//" entries, in the script and in an event, must be
// accepted without counting as a setting or an action.
TEST(RideScript, ReadsEverySettingAndAction) {
  const RideScriptResult r = parseRideScript(R"({
    "//": "a comment",
    "bike": 2, "spawn": 5, "control": "joystick", "seconds": 7.5, "peers": 2,
    "events": [
      {"t": 0.5, "press": "Acelerar", "//": "throttle"},
      {"t": 6, "release": "Acelerar"},
      {"t": 1, "keyDown": "Left"},
      {"t": 2, "keyUp": "F11"},
      {"t": 3, "stick": [0.5, -0.75]},
      {"t": 4, "stick": null},
      {"t": 5, "control": "buttons"},
      {"t": 7, "say": "olá"},
      {"t": 8, "minimise": 5}
    ]})");
  ASSERT_TRUE(r.ok()) << r.error;
  const RideScript& s = r.script;
  EXPECT_EQ(s.bike, 2);
  EXPECT_EQ(s.spawn, 5);
  EXPECT_EQ(s.control, ControlMode::Joystick);
  EXPECT_EQ(s.seconds, 7.5);
  EXPECT_EQ(s.peers, 2);
  // An ASSERT, because the indexing below would read past the end of a shorter list.
  ASSERT_EQ(s.events.size(), 9u);
  using K = RideEvent::Kind;
  // In time order, not file order.
  EXPECT_EQ(s.events[0].kind, K::Press);
  EXPECT_EQ(s.events[0].widget, "Acelerar");
  EXPECT_EQ(s.events[1].kind, K::KeyDown);
  EXPECT_EQ(s.events[1].key, Key::Left);
  EXPECT_EQ(s.events[2].kind, K::KeyUp);
  EXPECT_EQ(s.events[2].key, Key::F11);
  EXPECT_EQ(s.events[3].kind, K::Stick);
  // Both numbers are exact in binary, so comparing floats for equality holds here.
  EXPECT_EQ(s.events[3].stick, Vec2(0.5f, -0.75f));
  // A null stick is an event kind of its own, distinct from a stick moved to a position.
  EXPECT_EQ(s.events[4].kind, K::StickRelease);
  EXPECT_EQ(s.events[5].kind, K::Control);
  EXPECT_EQ(s.events[5].control, ControlMode::Buttons);
  EXPECT_EQ(s.events[6].kind, K::Release);
  // Second in the file, but seventh by time, after the control change at 5.
  EXPECT_DOUBLE_EQ(s.events[6].t, 6);
  EXPECT_EQ(s.events[7].kind, K::Say);
  EXPECT_EQ(s.events[7].text, "olá");
  EXPECT_EQ(s.events[8].kind, K::Minimise);
  // The event's t says when it happens, here 8, while the value of "minimise" is a length in
  // seconds, here 5.
  EXPECT_DOUBLE_EQ(s.events[8].seconds, 5);
}

// Settings left out split into two groups: bike and peers get concrete values, 0 and 1, while
// spawn, control and seconds must read as not given.
TEST(RideScript, AnEmptyScriptTakesTheDefaults) {
  const RideScriptResult r = parseRideScript("{}");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.script.bike, 0);
  EXPECT_FALSE(r.script.spawn);
  EXPECT_FALSE(r.script.control);
  EXPECT_FALSE(r.script.seconds);
  EXPECT_EQ(r.script.peers, 1);
  EXPECT_TRUE(r.script.events.empty());
}

// Three events share t 1, and the one at t 0 is listed between them. Sorting must move A to the
// front yet leave B, C and the release of A as written, which a sort that does not keep equal
// elements in order would not guarantee.
TEST(RideScript, EventsAtTheSameTimeKeepTheirOrderInTheFile) {
  const RideScriptResult r = parseRideScript(R"({"events": [
      {"t": 1, "press": "B"}, {"t": 0, "press": "A"}, {"t": 1, "press": "C"}, {"t": 1, "release": "A"}]})");
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<std::string> order;
  for (const RideEvent& e : r.script.events) order.push_back(e.widget);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "A"}));
  // The names alone cannot tell the two A events apart, so the kind shows that the release is the
  // one that ended up last.
  EXPECT_EQ(r.script.events.back().kind, RideEvent::Kind::Release);
}

// Each row pairs a script with a piece of the expected error, so the wording around that piece is
// free to change. Event numbers in the errors count from 0: the bad "hold" in the second event is
// reported as event 1.
TEST(RideScript, RefusesMalformedScriptsWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;  // part of the error text
  } cases[] = {
      {"", "not valid JSON"},
      {"[1, 2]", "a JSON object"},
      {R"({"bike": 1,})", "not valid JSON"},
      {R"({"bikes": 1})", "unknown setting \"bikes\""},
      {R"({"bike": -1})", "bike must be a whole number"},
      {R"({"bike": 1.5})", "bike must be a whole number"},
      {R"({"peers": 3})", "peers must be a whole number from 1 to 2"},
      {R"({"seconds": 0})", "seconds must be a positive number"},
      {R"({"control": "gamepad"})", "control must be"},
      {R"({"events": {}})", "events must be a list"},
      {R"({"events": [3]})", "event 0: expected an object"},
      {R"({"events": [{"press": "A"}]})", "event 0: missing t"},
      {R"({"events": [{"t": -1, "press": "A"}]})", "event 0: t must be"},
      {R"({"events": [{"t": "1", "press": "A"}]})", "event 0: t must be"},
      {R"({"events": [{"t": 1}]})", "event 0: expected one action, found 0"},
      {R"({"events": [{"t": 1, "press": "A", "release": "A"}]})", "expected one action, found 2"},
      {R"({"events": [{"t": 0, "press": "A"}, {"t": 1, "hold": "A"}]})", "event 1: unknown action \"hold\""},
      {R"({"events": [{"t": 1, "press": ""}]})", "non-empty name"},
      {R"({"events": [{"t": 1, "press": 7}]})", "non-empty name"},
      {R"({"events": [{"t": 1, "keyDown": "Enter"}]})", "unknown key \"Enter\""},
      {R"({"events": [{"t": 1, "stick": [0.5]}]})", "[horizontal, vertical] or null"},
      {R"({"events": [{"t": 1, "stick": [0.5, 1.5]}]})", "outside -1 .. 1"},
      {R"({"events": [{"t": 1, "stick": ["a", 0]}]})", "must be numbers"},
      {R"({"events": [{"t": 1, "control": 1}]})", "control must be"},
      {R"({"events": [{"t": 1, "say": 7}]})", "say takes a text"},
      {R"({"events": [{"t": 1, "say": null}]})", "say takes a text"},
      {R"({"events": [{"t": 1, "minimise": 0}]})", "minimise takes seconds"},
      {R"({"events": [{"t": 1, "minimise": "5"}]})", "minimise takes seconds"},
  };
  for (const Case& c : cases) {
    // The loop uses EXPECT, so one wrong row does not hide the rows after it, and the failing
    // script is printed.
    const RideScriptResult r = parseRideScript(c.json);
    EXPECT_FALSE(r.ok()) << c.json;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.json << " -> " << r.error;
  }
}

TEST(RideScript, RefusesHostileScriptsQuicklyAndQuotesLittleOfThem) {
  // The brackets balance, so the text is valid JSON and only its depth is at fault. It is also a
  // list at the top level, so expecting the nesting reason means that depth is judged before the
  // check for an object.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Forty lists inside one object make 41 levels, past the limit of 32, so the limit must hold
  // below a proper top-level object too.
  const std::string deepInObject = R"({"events": )" + std::string(40, '[') + std::string(40, ']') + "}";
  const std::string longName = R"({"events": [{"t": 1, "keyDown": ")" + std::string(200000, 'x') + R"("}]})";
  const std::string longSetting = "{\"" + std::string(200000, 'y') + "\": 1}";
  // A hundred brackets would be far past the limit if they counted, but they sit inside a text.
  // This script is valid and is checked on its own after the loop.
  const std::string bracketsInText = R"({"events": [{"t": 1, "press": ")" + std::string(100, '[') + R"("}]})";
  // The scripts are built at run time, so they are held as std::string rather than as pointers to
  // literals. The chat row is one byte over its limit, to test the edge itself.
  struct Case {
    std::string json;
    const char* reason;
  } cases[] = {
      {deep, "nested deeper than 32 levels"},
      {deepInObject, "nested deeper than 32 levels"},
      {longName, "unknown key \"xxxx"},
      {longSetting, "unknown setting \"yyyy"},
      {R"({"seconds": 1e308})", "at most 86400 (24 h)"},
      {R"({"seconds": 1e12})", "at most 86400 (24 h)"},
      {R"({"seconds": 86400.5})", "at most 86400 (24 h)"},
      {R"({"seconds": -5})", "seconds must be a positive number"},
      {R"({"events": [{"t": 1, "minimise": 1e308}]})", "at most 3600"},
      {R"({"events": [{"t": 1, "say": ")" + std::string(kMaxScriptedChatBytes + 1, 'z') + R"("}]})",
       "a chat line is at most 2048 bytes"},
  };
  for (const Case& c : cases) {
    const RideScriptResult r = parseRideScript(c.json);
    // Prints the reason rather than the script, which can be 200000 characters long.
    EXPECT_FALSE(r.ok()) << c.reason;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    // The long names have 200000 characters, so staying under 200 means that the error quotes just
    // the start of a name. The printed text is cut too, in case this check fails.
    EXPECT_LT(r.error.size(), 200u) << "the message never carries the script: " << r.error.substr(0, 300);
  }
  EXPECT_TRUE(parseRideScript(bracketsInText).ok()) << "brackets inside a text are not nesting";
  // Exactly 86400 is accepted while 86400.5 is refused in the table above, so the limit itself is
  // allowed.
  EXPECT_TRUE(parseRideScript(R"({"seconds": 86400})").ok());
}

TEST(RideScript, LoadsFromAFileAndNamesTheFileInErrors) {
  // The process id keeps runs in parallel processes out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("ride_script_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto good = dir / "good.json", bad = dir / "bad.json";
  // Each unnamed stream closes at the end of its statement, so both files are complete before they
  // are loaded.
  std::ofstream(good) << R"({"bike": 1, "events": [{"t": 0, "press": "Acelerar"}]})";
  std::ofstream(bad) << R"({"bike": "one"})";

  const RideScriptResult loaded = loadRideScript(good);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.script.bike, 1);
  EXPECT_EQ(loaded.script.events.size(), 1u);

  const RideScriptResult refused = loadRideScript(bad);
  // The content is at fault here, not the reading, and the error must still say which file it came
  // from.
  EXPECT_NE(refused.error.find("bad.json"), std::string::npos) << refused.error;
  // No such file was written to the folder, so this takes the path where reading itself fails.
  const RideScriptResult missing = loadRideScript(dir / "none.json");
  EXPECT_NE(missing.error.find("cannot read"), std::string::npos) << missing.error;
  std::filesystem::remove_all(dir);
}

TEST(KeyNames, NamesEveryKindOfKeyAndNothingElse) {
  struct Case {
    const char* name;
    // An empty optional means that the name must not be recognised.
    std::optional<Key> key;
  } cases[] = {
      {"A", Key::A},     {"Z", Key::Z},         {"0", Key::Num0},     {"9", Key::Num9},
      {"F1", Key::F1},   {"F10", Key::F10},     {"F12", Key::F12},    {"Space", Key::Space},
      {"Up", Key::Up},   {"LeftShift", Key::LeftShift},               {"Right", Key::Right},
      {"a", std::nullopt},   // names are case-sensitive
      {"F0", std::nullopt},  {"F13", std::nullopt}, {"F01", std::nullopt}, {"FF", std::nullopt},
      {"", std::nullopt},    {"up", std::nullopt},  {"Fx", std::nullopt},  {"!", std::nullopt},
  };
  // Comparing optionals covers both outcomes in one check. F0 and F13 lie just outside F1 to F12,
  // and F01 shows that reading the digits as a number is not enough: it would give 1 and pass for
  // F1.
  for (const Case& c : cases) EXPECT_EQ(keyByName(c.name), c.key) << '"' << c.name << '"';
}

}  // namespace
}  // namespace rl

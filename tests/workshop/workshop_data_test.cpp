// The workshop's authored values: the shipped file, and values that cannot be used.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/game.h"
#include "game/content/workshop/workshop_data.h"

namespace rl {
namespace {

using nlohmann::json;

class WorkshopDataFile : public ::testing::Test {
 protected:
  // Capturing keeps the log lines in memory, where the tests count them. The body runs after
  // `game` is constructed, although the member is declared below.
  WorkshopDataFile() { game.log().setCapture(true), game.log().setEcho(false); }
  Game game{GameConfig{.logToFile = false, .name = "workshop-data"}};
};

TEST_F(WorkshopDataFile, TheShippedFileIsReadWhole) {
  const WorkshopData w = loadWorkshopData(game.log());
  EXPECT_TRUE(game.log().capturedErrors().empty());
  // These are the shipped file's own values, so moving the spot there means changing them here
  // too.
  EXPECT_FLOAT_EQ(w.spot.z, -204);
  EXPECT_FLOAT_EQ(w.spotHeading, 180);
  EXPECT_GT(w.middle.radius, 0);
}

TEST_F(WorkshopDataFile, AValueThatCannotBeUsedKeepsItsDefault) {
  const WorkshopData defaults;
  struct Case {
    const char* what;
    json data;
  };
  // Nested braces become JSON: a list made up only of pairs that start with a string is an object,
  // other lists are arrays. So {1, 0} is a ring of height 1 and radius 0.
  const Case cases[] = {
      {"spot not an object", {{"spot", 3}}},
      {"position of two numbers", {{"spot", {{"position", {1, 2}}}}}},
      {"position with text", {{"spot", {{"position", {1, "x", 2}}}}}},
      {"position far away", {{"spot", {{"position", {1e9, 0, 0}}}}}},
      {"heading as text", {{"spot", {{"heading", "norte"}}}}},
      {"field of view too wide", {{"camera", {{"fieldOfView", 400}}}}},
      {"ring without radius", {{"camera", {{"middle", {1, 0}}}}}},
      {"ring with a negative radius", {{"camera", {{"top", {1, -2}}}}}},
      {"ring of three numbers", {{"camera", {{"bottom", {1, 2, 3}}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log keeps growing from case to case, so each one is measured from its own start.
    const size_t linesBefore = game.log().captured().size();
    const WorkshopData w = parseWorkshopData(c.data, game.log());
    // The first case, where "spot" is the number 3, is left out of the line count. When "spot" is
    // absent, value() gives null, which is not an object.
    if (c.data.contains("camera") || c.data.value("spot", json()).is_object())
      EXPECT_EQ(game.log().captured().size(), linesBefore + 1) << "one line names the refused value";
    // Every field is compared, not just the one the case spoils, so a refused value must not
    // disturb its neighbours.
    EXPECT_EQ(w.spot, defaults.spot);
    EXPECT_FLOAT_EQ(w.spotHeading, defaults.spotHeading);
    EXPECT_FLOAT_EQ(w.fieldOfView, defaults.fieldOfView);
    for (auto [read, wanted] : {std::pair{w.top, defaults.top}, {w.middle, defaults.middle}, {w.bottom, defaults.bottom}}) {
      EXPECT_FLOAT_EQ(read.height, wanted.height);
      EXPECT_FLOAT_EQ(read.radius, wanted.radius);
    }
  }
}

}  // namespace
}  // namespace rl

// Reading the city's layout: the authored file reads cleanly, and every kind
// of broken input is reported once and still gives a city one can ride in.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "game/content/city/city_layout.h"

namespace rl {
namespace {

// Errors are captured in memory rather than echoed or written to a file, so a test can count
// exactly what its own layout caused.
struct CityLayoutTest : testing::Test {
  Log log{"city", /*toFile=*/false};
  CityLayoutTest() {
    log.setCapture(true);
    log.setEcho(false);
  }
};

TEST_F(CityLayoutTest, TheAuthoredFileReadsWithoutAComplaint) {
  CityLayout city = loadCityLayout(cityLayoutPath(), log);
  // The streamed text is evaluated just when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.capturedErrors().empty()) << log.capturedErrors().front();
  EXPECT_GE(city.spawnPoints.size(), 4u);
  EXPECT_FALSE(city.parks.empty());
  EXPECT_GE(city.straight.length, 500.f) << "a long straight to reach top speed on";
  // A set drops equal heights: ramps of 1, 1 and 2 would count as two, however many ramps there
  // are.
  std::set<float> heights;
  for (const RampLayout& r : city.ramps) heights.insert(r.height);
  EXPECT_GE(heights.size(), 3u) << "ramps of a few heights";
}

// Inputs that cannot be used as they are; each is reported and a rideable city comes back.
struct BrokenLayout {
  const char* name;
  const char* json;
};

// GoogleTest finds this by argument type, so it has to stay in the same namespace as BrokenLayout.
// Failures then show the name instead of the raw bytes.
void PrintTo(const BrokenLayout& b, std::ostream* os) { *os << b.name; }

class BrokenLayouts : public CityLayoutTest, public testing::WithParamInterface<BrokenLayout> {};

TEST_P(BrokenLayouts, AreReportedAndStillGiveSpawnPointsAndAGrid) {
  CityLayout city = parseCityLayout(GetParam().json, "test.json", log);
  EXPECT_GE(log.capturedErrors().size(), 1u);
  EXPECT_GE(city.spawnPoints.size(), 4u);
  EXPECT_GE(city.grid.blocksX, 1);
  EXPECT_GE(city.grid.blocksZ, 1);
}

// The inputs break at different depths: text that does not parse, valid JSON that is no object, a
// section or field of the wrong type, and values of the right type that are unusable. In NoBlocks,
// 0 and -2 must both come back as at least 1.
INSTANTIATE_TEST_SUITE_P(CityLayout, BrokenLayouts,
                         testing::Values(BrokenLayout{"NotJson", "{ grid: "},
                                         BrokenLayout{"AnArray", "[1, 2, 3]"},
                                         BrokenLayout{"GridOfTheWrongShape", R"({"grid": 5})"},
                                         BrokenLayout{"NoSpawnPoints", R"({"spawnPoints": []})"},
                                         BrokenLayout{"NoBlocks", R"({"grid": {"blocksX": 0, "blocksZ": -2}})"},
                                         BrokenLayout{"BadColour", R"({"grassColor": "green"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CityLayoutTest, AMissingFileGivesTheBuiltInCityWithOneLine) {
  CityLayout city = loadCityLayout("/no/such/city.json", log);
  EXPECT_EQ(log.capturedErrors().size(), 1u);
  EXPECT_EQ(city.spawnPoints.size(), 4u) << "one on each outer street";
}

// The bad blocksX costs one error and leaves its neighbour blocksZ readable. A given spawn point
// list replaces the built-in one, hence a size of 1 and not 5. Comparing with CityGrid{} keeps the
// test valid when the default changes.
TEST_F(CityLayoutTest, AFieldOfTheWrongShapeKeepsItsDefaultAndTheRestIsRead) {
  CityLayout city = parseCityLayout(R"({"grid": {"blocksX": "six", "blocksZ": 3},
                                        "spawnPoints": [{"position": [1, 0.5, 2], "heading": 90}]})",
                                    "test.json", log);
  EXPECT_EQ(log.capturedErrors().size(), 1u);
  EXPECT_EQ(city.grid.blocksX, CityGrid{}.blocksX);
  EXPECT_EQ(city.grid.blocksZ, 3);
  ASSERT_EQ(city.spawnPoints.size(), 1u);
  EXPECT_EQ(city.spawnPoints[0].heading, 90);
}

// Friction is held between 0 and 2 at the ends tested here, rolling resistance between 0 and 1: 40
// becomes 2, 7 becomes 1, and -1 and -0.5 become 0.
TEST_F(CityLayoutTest, SurfacesOutOfRangeAreBroughtIntoIt) {
  CityLayout city = parseCityLayout(R"({"surfaces": {
      "grass": {"staticFriction": -1, "dynamicFriction": 40, "rollingResistance": 7},
      "dirt": {"rollingResistance": -0.5}}})",
                                    "test.json", log);
  EXPECT_EQ(city.grass.staticFriction, 0.f);
  EXPECT_EQ(city.grass.dynamicFriction, 2.f);
  EXPECT_EQ(city.grass.rollingResistance, 1.f) << "a drag, never a wall";
  EXPECT_EQ(city.dirt.rollingResistance, 0.f);
  EXPECT_GT(city.dirt.staticFriction, 0.f) << "what is not given keeps its default";
}

}  // namespace
}  // namespace rl

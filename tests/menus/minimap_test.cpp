// The minimap: places registered on it, the play screen's map that follows
// the local bike over the whole city (the long straight included), and the
// points drawn over it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/math/scalar.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/content/city/city_map.h"
#include "game/content/scenes/play_minimap.h"
#include "game/menus/minimap.h"
#include "game/menus/minimap_points.h"
#include "game/menus/minimap_points_view.h"
#include "tests/bike/bike_fixture.h"

namespace rl {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Points are refused only for coordinates that are not finite; sheer distance is no reason, so
// 1e30 is kept. A refused add returns kNoPoint, stores nothing and logs one line.
TEST(MinimapPoints, RefusesWhatCannotBeDrawnAndCutsLongLabels) {
  Game game(GameConfig{.logToFile = false});
  game.log().setCapture(true);
  MinimapPoints& points = minimapPoints(game);
  struct Case {
    const char* why;
    Vec2 position;
    bool kept;
  } cases[] = {
      {"an ordinary place", {10, -20}, true},
      {"not a number", {kNan, 0}, false},
      {"infinitely far", {0, -kInf}, false},
      {"far but finite", {1e30f, 0}, true},
  };
  for (const Case& c : cases) {
    MinimapPoints::Id id = points.add({.position = c.position, .label = c.why});
    EXPECT_EQ(id != MinimapPoints::kNoPoint, c.kept) << c.why;
  }
  // These counts are taken before the calls below add another point.
  EXPECT_EQ(points.points().size(), 2u);
  EXPECT_EQ(game.log().captured().size(), 2u) << "one line per refused point";

  // The limit counts characters, not bytes: the kept text has 24 characters but takes 26 bytes in
  // UTF-8, since "â" and "é" need two each. Cutting by bytes could split an accent in half.
  MinimapPoints::Id id = points.add({.position = {1, 1}, .label = "Oficina mecânica do Zé da esquina"});
  EXPECT_EQ(points.points().at(id).label, "Oficina mecânica do Zé d") << "24 letters, accents whole";
  points.move(id, {kNan, 3});
  EXPECT_EQ(points.points().at(id).position, (Vec2{1, 1})) << "a bad move leaves it where it was";
  points.move(id, {5, 6});
  EXPECT_EQ(points.points().at(id).position, (Vec2{5, 6}));
  // From here on the id is stale, and moving, highlighting or removing it again must neither fail
  // nor bring the point back.
  points.remove(id);
  points.move(id, {7, 7});
  points.setHighlighted(id, true);
  points.remove(id);
  EXPECT_FALSE(points.points().contains(id)) << "a removed id is ignored by every call";
}

TEST(MinimapPoints, AreBoundedInNumberAndGoWithTheirOwner) {
  Game game(GameConfig{.logToFile = false});
  game.log().setEcho(false);
  MinimapPoints& points = minimapPoints(game);
  GameObject& workshop = game.create("Oficina");
  // The workshop's point counts towards the bound, so the loop below adds kMaxPoints - 1 more. Its
  // assertion also ends the loop if an add is refused early, when the size would stop growing.
  points.add({.position = {0, 0}, .label = "Oficina", .owner = &workshop});
  while (points.points().size() < MinimapPoints::kMaxPoints) ASSERT_NE(points.add({.position = {1, 2}}), 0u);
  EXPECT_EQ(points.add({.position = {3, 4}}), MinimapPoints::kNoPoint) << "one past the bound";
  // The owner's point is checked after a frame has run, and the place it frees can be used again
  // by the last add.
  game.destroy(workshop);
  game.frame(1.f / 60);
  EXPECT_EQ(points.points().size(), MinimapPoints::kMaxPoints - 1) << "the owner's point went with it";
  EXPECT_NE(points.add({.position = {3, 4}}), MinimapPoints::kNoPoint) << "room again";
}

TEST(CityMap, CoversTheGridAndTheWholeLongStraight) {
  Log log("city-map-test", false);
  const CityLayout city = loadCityLayout(cityLayoutPath(), log);
  const MapArea area = cityMapArea(city);
  const StraightLayout& s = city.straight;
  // The heading is in degrees from +z towards +x, so 0 gives the direction (0, 1) and 90 gives (1,
  // 0). The Vec2's y is the world's z.
  const Vec2 end = s.start + Vec2{std::sin(s.heading * kDeg2Rad), std::cos(s.heading * kDeg2Rad)} * s.length;
  for (Vec2 p : {s.start, end, Vec2{-224, -224}, Vec2{224, 224}}) {
    // Each point must lie inside the area by the border margin, with one unit of tolerance.
    EXPECT_GE(p.x, area.min.x + city.borderMargin - 1);
    EXPECT_LE(p.x, area.max.x - city.borderMargin + 1);
    EXPECT_GE(p.y, area.min.y + city.borderMargin - 1);
    EXPECT_LE(p.y, area.max.y - city.borderMargin + 1);
  }
  // The last argument is world units per pixel, so the picture's pixels times 1.25 must give back
  // the area's size to within one pixel.
  SpritePtr picture = renderCityMap(city, area, 1.25f);
  EXPECT_NEAR(picture->width * 1.25f, area.size().x, 1.25f);
  EXPECT_NEAR(picture->height * 1.25f, area.size().y, 1.25f);
  // At 0.001 units per pixel, the 448 units between the grid's corners alone would need 448,000
  // pixels. The longer side is held to 2048 instead.
  SpritePtr capped = renderCityMap(city, area, 0.001f);
  EXPECT_LE(std::max(capped->width, capped->height), 2048) << "a tiny pixel size is raised";
}

// The play screen's minimap over a bike ridden in a flat world.
class PlayMinimap : public ::testing::Test {
 protected:
  // The window and the picture are looked up by name, so buildPlayMinimap has to run first; find
  // returns null for a name that does not exist, and the result is used at once.
  void SetUp() override {
    game.input().setScreenSize({1280, 720});
    Log log("city-map-test", false);
    city = loadCityLayout(cityLayoutPath(), log);
    Canvas& canvas = createCanvas(game, "Mapa e opcoes");
    buildPlayMinimap(game, canvas, city);
    window = find("Minimapa")->getComponent<Image>();
    picture = find("Mapa da cidade")->getComponent<Image>();
  }
  // If several objects share the name, the last one visited is returned.
  GameObject* find(const std::string& name) {
    GameObject* found = nullptr;
    game.forEachFound<RectTransform>([&](RectTransform& r) {
      if (r.gameObject().name() == name) found = &r.gameObject();
    });
    return found;
  }
  // The physics body and the object's transform are both moved, so they agree when the frame
  // updates the map.
  void putBikeAt(Vec2 xz) {
    const Vec3 p{xz.x, 0.5f, xz.y};
    world.moto->rb->setPosition(p);
    world.bike->transform().setPosition(p);
    game.frame(test::kStep);
  }
  /// The world place (x, z) the window's middle shows on the picture, and
  /// where that lies across the picture (0..1 each way).
  std::pair<Vec2, Vec2> shownAtMiddle() {
    const MapArea area = cityMapArea(city);
    const Rect w = window->rectTransform().rect(), p = picture->rectTransform().rect();
    // The middle is turned into a share of the picture and then into world units. If the picture
    // spans -300 to 700 and the middle is at 0, the share is 0.3, which lies 30% of the way along
    // the area.
    const Vec2 middle = (w.min + w.max) * 0.5f;
    const Vec2 across{(middle.x - p.min.x) / p.width(), (middle.y - p.min.y) / p.height()};
    return {area.min + Vec2{across.x * area.size().x, across.y * area.size().y}, across};
  }
  // Inactive dots are included because a point outside the window keeps its dot and only has it
  // switched off.
  std::vector<Image*> dots() {
    std::vector<Image*> out;
    game.forEachFound<Image>(
        [&](Image& i) {
          if (i.gameObject().name() == "Ponto do mapa") out.push_back(&i);
        },
        /*includeInactive=*/true);
    return out;
  }

  // The world must be declared before the game reference, which is bound to a member of it.
  test::BikeWorld world;
  Game& game = world.game;
  CityLayout city;
  // Both pointers are set in SetUp and belong to objects of the game, not to the fixture.
  Image* window = nullptr;
  Image* picture = nullptr;
};

TEST_F(PlayMinimap, TheWindowsMiddleIsAlwaysTheBikesPlaceOnThePicture) {
  const Vec2 places[] = {
      {3, -190},     // the first spawn point, facing the straight
      {0, -700},     // halfway down the long straight
      {0, -1420},    // at its far end
      {-250, 250},   // the grid's far corner
      {141, 0},
  };
  for (Vec2 at : places) {
    putBikeAt(at);
    // The position is read back after the frame and compared with that, so a small movement of the
    // bike during the step does not count as an error of the map.
    const Vec3 bike = world.bike->transform().position();
    auto [shown, across] = shownAtMiddle();
    EXPECT_NEAR(shown.x, bike.x, 1.f) << at.x << ", " << at.y;
    EXPECT_NEAR(shown.y, bike.z, 1.f) << at.x << ", " << at.y;
    EXPECT_TRUE(across.x > 0 && across.x < 1 && across.y > 0 && across.y < 1) << "on the picture: " << at.y;
  }
}

TEST_F(PlayMinimap, PointsShowInsideTheWindowAndTheTargetStaysAtItsEdge) {
  MinimapPoints& points = minimapPoints(game);
  // The near point's colour has no blue, which is how the loops below tell its dot from the far
  // one.
  const MinimapPoints::Id near = points.add({.position = {20, 10}, .color = {1, 1, 0, 1}, .label = "Coleta"});
  const MinimapPoints::Id far = points.add({.position = {0, -1000}, .label = "Entrega"});
  putBikeAt({0, 0});
  game.frame(test::kStep);
  ASSERT_EQ(dots().size(), 2u);
  // Dot positions are measured from the window's middle, so its edges lie at plus and minus half
  // the size.
  const Vec2 half = window->rectTransform().sizeDelta * 0.5f;
  for (Image* dot : dots()) {
    const Vec2 at = dot->rectTransform().anchoredPosition;
    if (dot->color.r == 1 && dot->color.b == 0) {
      EXPECT_TRUE(dot->gameObject().activeSelf()) << "the near point is on the map";
      EXPECT_GT(at.x, 0);
      EXPECT_GT(at.y, 0) << "north-east of the bike";
    } else {
      EXPECT_FALSE(dot->gameObject().activeSelf()) << "an ordinary point beyond the window is not drawn";
    }
  }
  // Highlighting alone changes how the far point is treated: the same place that was hidden is now
  // drawn at the edge.
  points.setHighlighted(far, true);
  game.frame(test::kStep);
  for (Image* dot : dots()) {
    if (dot->color.b == 0) continue;
    const Vec2 at = dot->rectTransform().anchoredPosition;
    EXPECT_TRUE(dot->gameObject().activeSelf()) << "the target is pinned to the edge";
    // Bike and target share x = 0, so the pinned dot stays centred sideways. It must lie within 16
    // units of the bottom edge without crossing it.
    EXPECT_NEAR(at.x, 0, 0.01f);
    EXPECT_LT(at.y, -half.y + 16) << "at the bottom edge, towards the straight";
    EXPECT_GE(at.y, -half.y);
  }
  points.remove(near);
  game.frame(test::kStep);
  game.frame(test::kStep);
  EXPECT_EQ(dots().size(), 1u) << "a removed point's dot goes";

  // The highlighted point is still registered, so its dot stays in the list and is only switched
  // off.
  world.game.destroy(*world.bike);
  game.frame(test::kStep);
  game.frame(test::kStep);
  EXPECT_FALSE(dots()[0]->gameObject().activeSelf()) << "no local bike: nothing to measure from";
}

TEST_F(PlayMinimap, TheTargetAndItsNameAreDrawnOverEveryOrdinaryDot) {
  MinimapPoints& points = minimapPoints(game);
  // All at one place, the highlighted ones registered before and after the ordinary ones.
  const MinimapPoints::Id first = points.add({.position = {20, 10}, .label = "Coleta", .highlighted = true});
  for (int i = 0; i < 3; ++i) points.add({.position = {20, 10}, .color = {0, 0, 1, 1}});
  const MinimapPoints::Id last = points.add({.position = {20, 10}, .label = "Entrega"});
  putBikeAt({0, 0});
  // The second pass moves the highlight from the point registered first to the one registered
  // last, so the order cannot simply follow registration.
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "the target changed" : "as registered");
    if (swapped) {
      points.setHighlighted(first, false);
      points.setHighlighted(last, true);
    }
    game.frame(test::kStep);
    // The "last" values start below any index and the "first" values above any, so the first match
    // replaces them. If no ordinary dot is found, lastOrdinary stays at -1 and the assertion below
    // fails.
    int lastOrdinary = -1, firstHighlight = 1 << 30, firstLabel = 1 << 30, lastMark = -1;
    // A later index means drawn later and so on top, which lets the checks compare positions in
    // this list.
    const std::vector<DrawEntry> order = collectDrawOrder(game);
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
      const GameObject& o = order[i].element->gameObject();
      if (o.name() == "Nome do ponto") firstLabel = std::min(firstLabel, i);
      if (o.name() != "Ponto do mapa" && o.name() != "Anel do ponto") continue;
      lastMark = i;
      // Marks of the target are recognised by size: anything wider than kDotSize belongs to it,
      // whether ring or dot.
      if (o.getComponent<RectTransform>()->sizeDelta.x > MinimapPointsView::kDotSize)  // the target's ring or dot
        firstHighlight = std::min(firstHighlight, i);
      else
        lastOrdinary = i;
    }
    ASSERT_GE(lastOrdinary, 0) << "the ordinary dots are drawn";
    EXPECT_LT(lastOrdinary, firstHighlight) << "the target's ring and dot come after every ordinary dot";
    EXPECT_LT(lastMark, firstLabel) << "its name comes after every mark";
  }
}

}  // namespace
}  // namespace rl

// Where rectangles land: anchors, pivots and sizes, canvas scaling with the
// screen, world-space canvases, and what gets drawn in which order.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_projection.h"
#include "engine/ui/ui_scale.h"
#include "engine/ui/vertical_layout.h"
#include "tests/ui/ui_fixture.h"

namespace rl {
namespace {

using LayoutFixture = UiFixture;

void expectRect(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << what;
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f) << what;
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f) << what;
}

TEST_F(LayoutFixture, AnchorsPivotAndSizePlaceTheRectangle) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect screen;  // pixels, y down, on the 1280 x 720 screen
  } cases[] = {
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {{20, 640}, {120, 690}}},
      {"bottom-right, pivot at its corner", {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 200},
       {{1060, 500}, {1260, 700}}},
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 340},
       {{320, 190}, {960, 530}}},
      {"top strip stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 80},
       {{20, 10}, {1260, 90}}},
      {"left half", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {640, 720}}},
  };
  for (const Case& c : cases) {
    GameObject& o = game.create(c.what, &canvas.transform());
    RectTransform& r = o.addComponent<RectTransform>();
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.position;
    r.sizeDelta = c.size;
    expectRect(r.screenRect(), c.screen, c.what);
  }
}

TEST_F(LayoutFixture, ChildrenAreLaidOutInsideTheirParent) {
  Image& panel = widget<Image>("Panel", {100, 100}, {400, 200});
  GameObject& child = game.create("Inner", &panel.transform());
  child.addComponent<RectTransform>().stretch(10);
  expectRect(child.getComponent<RectTransform>()->screenRect(), {{110, 430}, {490, 610}}, "inset 10");
}

TEST_F(LayoutFixture, TheCanvasScalesWithTheScreen) {
  struct Case {
    Vec2 screen;
    float match, scale;
  } cases[] = {
      {{1280, 720}, 0.5f, 1},          // the reference size
      {{2560, 1440}, 0.5f, 2},         // twice as large both ways
      {{2560, 720}, 0, 2},             // width only
      {{2560, 720}, 1, 1},             // height only
      {{2560, 720}, 0.5f, 1.41421f},   // halfway, logarithmically
  };
  for (const Case& c : cases) {
    game.input().setScreenSize(c.screen);
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
  }
  game.input().setScreenSize({2560, 1440});
  canvas.matchWidthOrHeight = 0.5f;
  Image& corner = widget<Image>("Corner", {20, 30}, {100, 50});
  // Canvas y 30..80 runs up from the bottom: screen y 1440 - 2·80 to 1440 - 2·30.
  expectRect(corner.screenRect(), {{40, 1280}, {240, 1380}}, "scaled x2");
}

TEST_F(LayoutFixture, ThePlayersUiSizeScalesScreenCanvasesAboutTheirAnchors) {
  struct Case {
    float factor, scale;
  } cases[] = {
      {1.2f, 1.2f},
      {0.8f, 0.8f},
      {std::numeric_limits<float>::quiet_NaN(), 1},  // unusable: as laid out
      {-1, 1},
      {0, 1},
  };
  for (const Case& c : cases) {
    game.context().get<UiScale>().factor = c.factor;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f) << c.factor;
  }
  game.context().get<UiScale>().factor = 2;
  Image& topRight = createWidget<Image>(game, "Canto", canvas.transform(), {1, 1}, {-10, -10}, {100, 50});
  expectRect(topRight.screenRect(), {{1280 - 220, 20}, {1280 - 20, 120}}, "grows from its corner");
}

TEST_F(LayoutFixture, TheRoomTheScreensNeedStaysInViewAtEveryUiSize) {
  struct Case {
    Vec2 screen;
    float uiSize;
    Vec2 room;
    float scale;
  } cases[] = {
      {{1280, 720}, 1.2f, {}, 1.2f},                  // no room named: no bound
      {{1280, 720}, 1.1f, {1080, 600}, 1.1f},         // the room still fits
      {{1280, 720}, 1.2f, {1080, 600}, 1280.f / 1080},  // grows only until the width is the room's
      {{1280, 720}, 0.8f, {1080, 600}, 0.8f},         // a smaller size shrinks it as ever
      {{1920, 1080}, 1.2f, {1080, 720}, 1.5f},        // the room's height already fills the screen
      {{2560, 1080}, 1, {1080, 720}, 1.5f},           // 21:9: blended 1.73 would cut the room's height
      {{2560, 1080}, 1.2f, {1080, 720}, 1.5f},
      {{2560, 1080}, 1, {1080, 600}, 1.7321f},        // the blend already shows the room
  };
  for (const Case& c : cases) {
    game.input().setScreenSize(c.screen);
    UiScale& size = game.context().get<UiScale>();
    size.factor = c.uiSize;
    size.roomNeeded = c.room;
    const std::string what = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)) + " at " +
                             std::to_string(c.uiSize) + " in " + std::to_string(int(c.room.x)) + "x" +
                             std::to_string(int(c.room.y));
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << what;
    const Rect shown = canvas.rootRect();
    EXPECT_GE(shown.max.x + 1e-3f, c.room.x) << what;
    EXPECT_GE(shown.max.y + 1e-3f, c.room.y) << what;
  }
}

TEST_F(LayoutFixture, ACanvasKeepingItsReferenceInViewNeverShowsLessOfIt) {
  struct Case {
    Vec2 screen;
    float uiSize, scale;
  } cases[] = {
      {{1280, 720}, 1, 1},            // the reference size: unchanged
      {{1920, 1080}, 1, 1.5f},        // the same shape, larger: unchanged
      {{800, 600}, 1, 0.625f},        // 4:3: the width decides (blended it would be 0.72)
      {{1280, 1024}, 1, 1},           // 5:4: the width decides (blended 1.19)
      {{2560, 1080}, 1, 1.5f},        // 21:9: the height decides (blended 1.73)
      {{1280, 720}, 1.5f, 1},         // a larger UI size cannot push it off the screen
      {{1280, 720}, 0.8f, 0.8f},      // a smaller one still shrinks it
  };
  canvas.keepReferenceInView = true;
  for (const Case& c : cases) {
    game.input().setScreenSize(c.screen);
    game.context().get<UiScale>().factor = c.uiSize;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " at " << c.uiSize;
    const Rect shown = canvas.rootRect();
    EXPECT_GE(shown.max.x + 1e-3f, 1280) << c.screen.x << "x" << c.screen.y << " at " << c.uiSize;
    EXPECT_GE(shown.max.y + 1e-3f, 720) << c.screen.x << "x" << c.screen.y << " at " << c.uiSize;
  }
}

TEST_F(LayoutFixture, WorldSpaceLabelsSitAtTheirProjectedPoint) {
  Canvas& plate = createCanvas(game, "NamePlate", Canvas::RenderMode::WorldSpace);
  plate.transform().setPosition({0, 2.5f, 10});
  plate.gameObject().getComponent<RectTransform>()->sizeDelta = {200, 50};
  GameObject& labelObject = game.create("Label", &plate.transform());
  labelObject.addComponent<RectTransform>().stretch();
  Text& label = labelObject.addComponent<Text>();
  label.text = "Guest";
  EXPECT_FALSE(plate.placed()) << "headless: no projection, nothing to place";
  EXPECT_FALSE(label.visible());

  // A camera at the origin looking down +Z, 640 pixels per metre at 1 m.
  game.context().get<UiProjection>().project = [](Vec3 p) -> std::optional<ProjectedPoint> {
    if (p.z <= 0.1f) return std::nullopt;
    return ProjectedPoint{{640 + 640 * p.x / p.z, 360 - 640 * p.y / p.z}, 640 / p.z};
  };
  ASSERT_TRUE(plate.placed());
  EXPECT_TRUE(label.visible());
  // 0.01 m per canvas unit at 64 px per metre: 0.64 px per unit, centred on (640, 200).
  expectRect(label.screenRect(), {{640 - 64, 200 - 16}, {640 + 64, 200 + 16}}, "at 10 m");

  plate.transform().setPosition({0, 2.5f, -5});  // behind the camera
  EXPECT_FALSE(plate.placed());
}

/// Records what widgets draw.
struct RecordingPainter : UiPainter {
  std::vector<std::string> log;
  int clipDepth = 0;
  void fillRect(const Rect&, Color, float) override { log.push_back("rect"); }
  void strokeRect(const Rect&, Color, float, float) override {}
  void fillRectCorners(const Rect&, Color, Color, Color, Color) override {}
  void fillCircle(Vec2, float, Color) override {}
  void strokeCircle(Vec2, float, Color, float) override {}
  void drawImage(const Rect&, const Sprite& s, Color) override { log.push_back("image " + s.name); }
  void drawText(const Rect&, std::string_view text, float, Color, TextAnchor, bool) override {
    log.push_back((clipDepth ? "clipped text " : "text ") + std::string(text));
  }
  void pushClip(const Rect&) override { ++clipDepth; }
  void popClip() override { --clipDepth; }
};

TEST_F(LayoutFixture, DrawsInHierarchyOrderWithListsClippedAndPopupsLast) {
  Dropdown& menu = widget<Dropdown>("Menu", {100, 600}, {300, 60});
  menu.addOptions({"Alta"});
  Image& back = widget<Image>("Back", {0, 0}, {100, 100});
  back.sprite = std::make_shared<Sprite>(Sprite{"fundo", 1, 1, {255, 255, 255, 255}});
  ScrollList& list = widget<ScrollList>("List", {100, 100}, {400, 300});
  GameObject& row = game.create("Row", list.content());
  row.addComponent<RectTransform>().sizeDelta = {0, 60};
  row.addComponent<Text>().text = "Sala do João\u200B";
  Canvas& top = createCanvas(game, "Top");
  top.sortingOrder = 5;
  createWidget<Text>(game, "Aviso", top.transform(), {0.5f, 0.5f}, {}, {300, 60}).text = "Desatualizado";
  input.click(menu);
  list.refresh();

  RecordingPainter painter;
  ui.paint(painter);
  std::vector<std::string> expected = {
      "rect",                       // the dropdown's box
      "text Alta",                  // its caption
      "image fundo",                // the image
      "clipped text Sala do João",  // the list row, clipped, without its end marker
      "text Desatualizado",         // the higher canvas
      "rect", "rect", "text Alta",  // the open list over everything
  };
  EXPECT_EQ(painter.log, expected);
  EXPECT_EQ(painter.clipDepth, 0);
}

}  // namespace
}  // namespace rl

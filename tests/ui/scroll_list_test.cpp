// Scrolling lists: the scroll bar value that falls to 0 at the end, its
// notifications, and rows outside the viewport.
#include "engine/ui/scroll_list.h"

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertical_layout.h"
#include "tests/ui/ui_fixture.h"

namespace rl {
namespace {

struct ScrollFixture : UiFixture {
  // A 400-unit-tall viewport; rows of 100 with the layout's spacing and padding.
  ScrollList& list = widget<ScrollList>("Lobbies", {100, 100}, {500, 400});
  std::vector<float> values;

  ScrollFixture() {
    list.layout()->spacing = 0;
    list.layout()->padding = 0;
    list.onValueChanged.addListener([this](float v) { values.push_back(v); });
  }
  Button& addRow(int i) {
    GameObject& row = game.create("Row" + std::to_string(i), list.content());
    row.addComponent<RectTransform>().sizeDelta = {0, 100};
    return row.addComponent<Button>();
  }
};

TEST_F(ScrollFixture, ValueIsOneWhileEverythingFitsAndFallsToZeroAtTheEnd) {
  for (int i = 0; i < 3; ++i) addRow(i);
  list.refresh();
  EXPECT_EQ(list.value(), 1);
  EXPECT_EQ(list.maxOffset(), 0);
  for (int i = 3; i < 8; ++i) addRow(i);  // 800 units of rows
  list.refresh();
  EXPECT_EQ(list.maxOffset(), 400);
  EXPECT_EQ(list.value(), 1);
  EXPECT_TRUE(values.empty()) << "rows added below the view leave the value at the top";

  input.pointerDown(0, list.screenRect().center());
  input.dragBy(0, {0, -200}, 10);  // finger up: scrolls down
  input.pointerUp(0);
  EXPECT_NEAR(list.value(), 0.5f, 1e-4f);

  list.setValue(0);
  EXPECT_EQ(list.value(), 0);
  EXPECT_FLOAT_EQ(values.back(), 0);
  input.scroll(list.screenRect().center(), -3);  // wheel towards the user: further down
  EXPECT_EQ(list.value(), 0) << "cannot scroll past the end";
}

TEST_F(ScrollFixture, NewRowsAtTheEndRaiseTheValueFromZero) {
  for (int i = 0; i < 8; ++i) addRow(i);
  list.refresh();
  list.setValue(0);
  values.clear();
  for (int i = 8; i < 12; ++i) addRow(i);  // the next page arrives
  game.frame(kFrame);                      // lists refresh every frame
  ASSERT_EQ(values.size(), 1u);
  EXPECT_NEAR(values[0], 1 - 400.f / 800, 1e-5f);
}

TEST_F(ScrollFixture, RowsOutsideTheViewportCannotBeHit) {
  std::vector<Button*> rows;
  for (int i = 0; i < 8; ++i) rows.push_back(&addRow(i));
  list.refresh();
  EXPECT_EQ(input.elementAt(rows[0]->screenRect().center()), rows[0]);
  EXPECT_NE(input.elementAt(rows[6]->screenRect().center()), rows[6]) << "row 6 lies below the view";
  list.setValue(0);
  EXPECT_EQ(input.elementAt(rows[6]->screenRect().center()), rows[6]);
}

TEST_F(ScrollFixture, DraggingARowScrollsInsteadOfClickingIt) {
  for (int i = 0; i < 8; ++i) addRow(i);
  list.refresh();
  Button& first = *list.content()->child(0)->gameObject().getComponent<Button>();
  int clicks = 0;
  first.onClick.addListener([&] { ++clicks; });
  Vec2 at = first.screenRect().center();
  input.pointerDown(0, at);
  input.dragBy(0, {0, -30});
  // The row moved up with the finger, so the release is still over it; the drag took the click.
  ASSERT_EQ(input.elementAt(at + Vec2{0, -30}), &first);
  input.pointerUp(0);
  EXPECT_EQ(clicks, 0);
  // It scrolled by the movement past the drag threshold (the first few pixels only start it).
  EXPECT_LT(list.value(), 1);
  EXPECT_GT(list.value(), 1 - 30.f / 400);
  input.click(first);
  EXPECT_EQ(clicks, 1) << "a plain press and release still clicks";
}

TEST_F(ScrollFixture, RemovedRowsPullTheValueBack) {
  for (int i = 0; i < 8; ++i) addRow(i);
  list.refresh();
  list.setValue(0);
  for (int i = 0; i < 8; ++i) game.destroy(list.content()->child(i)->gameObject());
  game.frame(kFrame);
  EXPECT_EQ(list.value(), 1);
  EXPECT_FLOAT_EQ(values.back(), 1);
}

}  // namespace
}  // namespace rl

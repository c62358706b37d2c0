// Dropdowns: options, the current position, its notifications, and choosing
// with the pointer.
#include "engine/ui/dropdown.h"

#include "engine/ui/button.h"
#include "tests/ui/ui_fixture.h"

namespace rl {
namespace {

// Drives one dropdown through its own methods and through simulated pointer input, and records
// each notified position in changes. The listener is added in the constructor, before a test adds
// options, so an unwanted notification shows up as an extra entry. Tests compare the whole list,
// which checks both the values and how many there were.
struct DropdownFixture : UiFixture {
  Dropdown& slots = widget<Dropdown>("Slots", {100, 500}, {300, 60});
  std::vector<int> changes;

  DropdownFixture() {
    slots.onValueChanged.addListener([this](int i) { changes.push_back(i); });
  }
};

TEST_F(DropdownFixture, ClearingMakesTheFirstOptionCurrentWithoutANotification) {
  slots.addOptions({"Primary", "Secondary"});
  slots.setValue(1);
  // This entry is the baseline: the list must still be just {1} after the clear moves the position
  // from 1 to 0.
  ASSERT_EQ(changes, std::vector<int>{1});

  slots.clearOptions();
  EXPECT_EQ(slots.value(), 0);
  EXPECT_EQ(slots.caption(), "");
  slots.addOptions({"Secondary"});
  EXPECT_EQ(slots.value(), 0);
  EXPECT_EQ(slots.caption(), "Secondary") << "adding options refreshes the shown text";
  EXPECT_EQ(changes, std::vector<int>{1}) << "neither clearing nor adding notifies";
}

TEST_F(DropdownFixture, SetValueNotifiesOnlyARealChangeAndStaysInRange) {
  slots.addOptions({"Primary", "Secondary"});
  slots.setValue(0);  // already current
  EXPECT_TRUE(changes.empty());
  slots.setValue(5);  // clamped to the last option
  EXPECT_EQ(slots.value(), 1);
  // Moves back from 1 to 0 silently, so the only entry left is the 1 from the clamped call, not
  // the 5 that was passed in.
  slots.setValueWithoutNotify(0);
  EXPECT_EQ(changes, std::vector<int>{1});
  EXPECT_EQ(slots.caption(), "Primary");
}

TEST_F(DropdownFixture, ChoosingAnOptionWithThePointerNotifiesItsPosition) {
  slots.addOptions({"Primary", "Secondary", "Terciária"});
  input.click(slots);
  ASSERT_TRUE(slots.expanded());
  input.click(slots);  // a press outside the open list (its own header) only closes it
  EXPECT_FALSE(slots.expanded());
  input.choose(slots, 2);
  EXPECT_FALSE(slots.expanded());
  EXPECT_EQ(slots.value(), 2);
  EXPECT_EQ(slots.caption(), "Terciária");
  input.choose(slots, 2);  // the same option again
  EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(DropdownFixture, TheOpenListLiesOverOtherWidgetsAndAPressElsewhereOnlyClosesIt) {
  // A button right under the dropdown, where its list opens.
  Button& under = widget<Button>("Under", {100, 380}, {300, 120});
  int clicks = 0;
  under.onClick.addListener([&] { ++clicks; });
  slots.addOptions({"Primary", "Secondary"});

  input.click(slots);
  // Pressed at the option's screen position, so hit testing has to decide between the open list
  // and the button beneath it.
  input.pointerDown(0, slots.optionRect(1).center());
  input.pointerUp(0);
  EXPECT_EQ(slots.value(), 1);
  EXPECT_EQ(clicks, 0) << "the list took the press, not the button under it";

  input.click(slots);
  input.click(widget<Button>("Elsewhere", {900, 100}, {100, 100}));
  EXPECT_FALSE(slots.expanded());
  EXPECT_EQ(slots.value(), 1);
}

TEST_F(DropdownFixture, AnEmptyDropdownDoesNotOpen) {
  // With no options the position still reads 0, so callers can't take 0 as proof that an option
  // exists.
  input.click(slots);
  EXPECT_FALSE(slots.expanded());
  EXPECT_EQ(slots.value(), 0);
  EXPECT_EQ(slots.caption(), "");
}

}  // namespace
}  // namespace rl

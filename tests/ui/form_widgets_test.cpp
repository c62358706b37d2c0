// Buttons, toggles, sliders, the colour picker and the message box.
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/image.h"
#include "engine/ui/message_box.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/ui/ui_fixture.h"

namespace rl {
namespace {

using FormFixture = UiFixture;

// The counter runs through the whole test, so each later expectation of 1 means that the step
// before it added no click. Three cases are tried: press and release on the button, release
// elsewhere, and a full click while it is not interactable.
TEST_F(FormFixture, AButtonClicksWhenReleasedOverItself) {
  Button& play = widget<Button>("Jogar", {100, 100}, {200, 80});
  int clicks = 0;
  play.onClick.addListener([&] { ++clicks; });
  input.click(play);
  EXPECT_EQ(clicks, 1);

  input.press(play, 0);
  EXPECT_TRUE(play.pressedNow());
  // On the 1280 x 720 screen the button covers x 100 to 300 and y 540 to 620, so x 900 is well
  // outside it. The release ends the press but makes no click.
  input.pointerUp(0, {900, 600});  // released away from it
  EXPECT_FALSE(play.pressedNow());
  EXPECT_EQ(clicks, 1);

  play.interactable = false;
  input.click(play);
  EXPECT_EQ(clicks, 1);
}

// Below spans 100 to 300 both ways and Cover 150 to 250, so both have their centre at canvas (200,
// 200). A click aimed at Below's centre therefore meets Cover first for as long as Cover takes
// pointers.
TEST_F(FormFixture, TheTopmostWidgetTakesThePointer) {
  Button& below = widget<Button>("Below", {100, 100}, {200, 200});
  Image& cover = widget<Image>("Cover", {150, 150}, {100, 100});  // drawn later: on top
  int clicks = 0;
  below.onClick.addListener([&] { ++clicks; });
  input.click(below);  // its centre lies under the image
  EXPECT_EQ(clicks, 0) << "an image blocks what lies under it";

  cover.raycastTarget = false;
  input.click(below);
  EXPECT_EQ(clicks, 1);

  // Blocking is switched back on before the image is hidden, so that only its inactive object can
  // explain why the second click gets through.
  cover.raycastTarget = true;
  cover.gameObject().setActive(false);
  input.click(below);
  EXPECT_EQ(clicks, 2) << "hidden widgets take no pointers";
}

TEST_F(FormFixture, APressOnAChildReachesItsNearestPressableAncestor) {
  Button& row = widget<Button>("Row", {100, 100}, {400, 100});
  Text& label = addLabel(row, "Entrar");
  // Makes the text itself the widget under the pointer. Without it the click could land on the row
  // directly and show nothing about the way up from child to parent.
  label.raycastTarget = true;
  Image& icon = createWidget<Image>(game, "Icon", row.transform(), {0, 0.5f}, {10, 0}, {60, 60});
  int clicks = 0;
  row.onClick.addListener([&] { ++clicks; });
  input.click(label);
  input.click(icon);
  EXPECT_EQ(clicks, 2);
}

// The toggle starts off. The two clicks record true and then false, setIsOn(false) changes nothing
// and so records nothing, and the last call turns it on without a record. That is why isOn() is
// true while the last recorded value is false.
TEST_F(FormFixture, ToggleFlipsOnClickAndNotifiesChangesOnly) {
  Toggle& shadows = widget<Toggle>("Sombras", {100, 100}, {300, 60});
  std::vector<bool> values;
  shadows.onValueChanged.addListener([&](bool on) { values.push_back(on); });
  input.click(shadows);
  input.click(shadows);
  shadows.setIsOn(false);  // already off
  shadows.setIsOnWithoutNotify(true);
  EXPECT_TRUE(shadows.isOn());
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

TEST_F(FormFixture, SliderTakesItsValueFromThePointer) {
  Slider& distance = widget<Slider>("RenderDistance", {100, 100}, {400, 40});
  distance.setRange(100, 1000);
  std::vector<float> values;
  distance.onValueChanged.addListener([&](float v) { values.push_back(v); });

  Rect r = distance.screenRect();
  // The value follows the pointer's share of the slider's full width from the press on, before any
  // move: 100 + 0.75 * (1000 - 100) = 775.
  input.pointerDown(0, {r.min.x + r.width() * 0.75f, r.center().y});
  EXPECT_NEAR(distance.value(), 775, 1e-3f);
  input.pointerMove(0, {r.max.x + 200, r.center().y});  // dragged past the end
  EXPECT_EQ(distance.value(), 1000);
  input.pointerUp(0);

  distance.setValue(1000);  // unchanged
  distance.setValue(-5);    // clamped
  EXPECT_EQ(distance.value(), 100);
  // The three records are 775 from the press, 1000 from the drag and 100 from the clamped set. The
  // release and the repeated 1000 add none. The size is asserted because back() on an empty vector
  // is undefined.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values.back(), 100);

  distance.wholeNumbers = true;
  distance.setValue(250.6f);
  EXPECT_EQ(distance.value(), 251);
  // The normalized value comes from the rounded value, not from the 250.6 that was passed in: (251
  // - 100) / (1000 - 100) = 151 / 900.
  EXPECT_NEAR(distance.normalizedValue(), 151.f / 900.f, 1e-6f);
}

TEST_F(FormFixture, ColorPickerStartsOnItsStartingColourAndNotifiesOnceSetUp) {
  GameObject& holder = game.create("ColorSelector", &canvas.transform());
  // The object is hidden before the picker is added, so setColor below meets a picker that is not
  // yet set up and only stores the starting colour.
  holder.setActive(false);  // hidden, as until a piece is chosen
  holder.addComponent<RectTransform>().place({0, 0}, {100, 100}, {400, 300});
  ColorPicker& picker = holder.addComponent<ColorPicker>();
  std::vector<Color> changes;
  picker.onColorChanged.addListener([&](Color c) { changes.push_back(c); });

  picker.setColor(Color::red());
  EXPECT_TRUE(changes.empty()) << "before it was shown, setting only sets the starting colour";
  EXPECT_EQ(picker.startingColor(), Color::red());

  // Set-up needs the object active and a frame run. It takes over the stored red without
  // notifying, so listeners hear only of changes made afterwards.
  holder.setActive(true);
  game.frame(kFrame);
  EXPECT_TRUE(picker.setUp());
  EXPECT_EQ(picker.color(), Color::red());
  EXPECT_TRUE(changes.empty());

  picker.setColor(Color::blue());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], Color::blue());

  picker.setStartingColor(Color::green());  // written, but it is already set up
  EXPECT_EQ(picker.color(), Color::blue());
}

TEST_F(FormFixture, ColorPickerPicksWithThePointer) {
  ColorPicker& picker = widget<ColorPicker>("Picker", {100, 100}, {400, 300});
  game.frame(kFrame);
  // Fixes the hue that the square works with. It comes before the listener is added, so this
  // change is not among those counted below.
  picker.setColor(Color::red());
  std::vector<Color> changes;
  picker.onColorChanged.addListener([&](Color c) { changes.push_back(c); });

  // Half saturation, full value of the current hue (red).
  Vec2 at = picker.squarePointFor(Color(1, 0.5f, 0.5f));
  // (1, 0.5, 0.5) has its largest part at 1 and its smallest at 0.5, which gives value 1 and
  // saturation (1 - 0.5) / 1 = 0.5. The press picks the colour, and the release in the same place
  // must not notify again.
  input.pointerDown(0, at);
  input.pointerUp(0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes[0].r, 1, 0.01f);
  EXPECT_NEAR(changes[0].g, 0.5f, 0.01f);
  EXPECT_NEAR(changes[0].b, 0.5f, 0.01f);

  // A third of the way down the hue bar: green.
  Rect bar = picker.hueBarRect();
  // Hue grows downwards from the top of the bar, so a third of its height is 120 degrees.
  // Saturation 0.5 and value 1 stay from the square, which makes the colour (0.5, 1, 0.5) and not
  // pure green; hence the 0.5 expected for red.
  input.pointerDown(0, {bar.center().x, bar.min.y + bar.height() / 3});
  input.pointerUp(0);
  EXPECT_NEAR(picker.color().g, 1, 0.01f);
  EXPECT_NEAR(picker.color().r, 0.5f, 0.01f);
}

TEST(ColorConversions, HsvRoundTrips) {
  // Grey and black have no saturation and so no hue of their own, and black's value is zero too,
  // which makes them the cases where a conversion could divide by zero. Yellow lies at 60 degrees,
  // on the border between two hue sectors.
  for (Color c : {Color::red(), Color(0.2f, 0.4f, 0.9f), Color(0.5f, 0.5f, 0.5f), Color::black(),
                  Color(1, 1, 0)}) {
    // HSV carries no alpha, so the original's is handed back in separately.
    Color back = fromHsv(toHsv(c), c.a);
    EXPECT_NEAR(back.r, c.r, 1e-5f);
    EXPECT_NEAR(back.g, c.g, 1e-5f);
    EXPECT_NEAR(back.b, c.b, 1e-5f);
  }
}

TEST_F(FormFixture, MessageBoxShowsItsTextsBlocksWhatIsUnderItAndHidesOnOk) {
  // This button spans 440 to 840 by 210 to 510, centred on the screen. The box, 640 x 340 about
  // the same centre, covers 320 to 960 by 190 to 530 and so hides it entirely.
  Button& under = widget<Button>("Under", {440, 210}, {400, 300});
  int underClicks = 0, oks = 0;
  under.onClick.addListener([&] { ++underClicks; });
  MessageBox& box = createWidget<MessageBox>(game, "errorBox", canvas.transform(), {0.5f, 0.5f},
                                             {0, 0}, {640, 340});
  box.onOk.addListener([&] { ++oks; });
  box.show("Erro", "Não foi possível conectar");
  EXPECT_EQ(box.message()->text, "Não foi possível conectar");

  input.click(under);
  EXPECT_EQ(underClicks, 0);
  input.click(*box.okButton());
  // Exactly one OK also shows that the earlier click, which landed on the middle of the box, did
  // not count as one.
  EXPECT_EQ(oks, 1);
  EXPECT_FALSE(box.gameObject().activeSelf());
  input.click(under);
  EXPECT_EQ(underClicks, 1);
}

}  // namespace
}  // namespace rl

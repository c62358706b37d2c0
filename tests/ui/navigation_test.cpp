// Menus without a mouse: the keyboard and the pad move the focus, confirm
// and go back, within the topmost panel, skipping covered widgets.
#include "engine/ui/ui_navigation.h"

#include <map>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/navigation_scope.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_focus.h"
#include "engine/window/gamepad.h"
#include "tests/ui/ui_fixture.h"

namespace rl {
namespace {

// A grid of buttons, canvas y up:   A B C   (top row)
//                                   D   E
struct Navigation : UiFixture {
  std::map<std::string, Button*> buttons;
  // A name enters the map at its first click, so an empty map means that nothing was clicked.
  // Reading clicks["E"] also adds an entry, with 0, which would upset a later comparison of the
  // whole map.
  std::map<std::string, int> clicks;

  Navigation() {
    const struct {
      const char* name;
      Vec2 at;
    } grid[] = {{"A", {100, 500}}, {"B", {400, 500}}, {"C", {700, 500}}, {"D", {100, 300}}, {"E", {700, 300}}};
    for (const auto& g : grid) add(g.name, g.at);
    game.frame(kFrame);
  }
  // The position is measured from the lower left corner of the parent, or of the canvas if none is
  // given. A second button with the same name would replace the first in buttons and share its
  // click count.
  Button& add(const std::string& name, Vec2 at, Transform* parent = nullptr) {
    Button& b = createWidget<Button>(game, name, parent ? *parent : canvas.transform(), {0, 0}, at, {160, 60});
    // The name is captured by value because the listener outlives this call, and the string passed
    // in may be a temporary.
    b.onClick.addListener([this, name] { ++clicks[name]; });
    buttons[name] = &b;
    return b;
  }
  /// A key pressed and released between two frames, then the frame that reads it.
  /// With `shift`, Shift goes down and up round the key within the same frame, as a quick Shift+Tab does.
  void tap(Key k, bool shift = false) {
    if (shift) game.input().setKey(Key::LeftShift, true);
    game.input().setKey(k, true);
    game.input().setKey(k, false);
    if (shift) game.input().setKey(Key::LeftShift, false);
    game.frame(kFrame);
  }
  // An empty string stands for no focus, so a failed expectation prints a readable name and no
  // null is followed.
  std::string focus() const {
    UiElement* e = ui.navigation().focused();
    return e ? e->gameObject().name() : "";
  }
};

TEST_F(Navigation, ArrowsGoToTheNearestWidgetThatWayAndTabGoesInReadingOrder) {
  tap(Key::Down);
  EXPECT_EQ(focus(), "A") << "the first key shows the focus on the first widget";
  EXPECT_TRUE(ui.navigation().ringShown());
  struct Step {
    Key key;
    bool shift;
    // The steps form one path, each starting where the last one ended, so adding or removing one
    // changes what the following ones should expect. Down from C reaches E straight below it, and
    // Left from E reaches D, the only other button in that row.
    const char* then;
  } steps[] = {
      {Key::Right, false, "B"}, {Key::Right, false, "C"}, {Key::Right, false, "C"},  // nothing further right
      {Key::Down, false, "E"},  {Key::Left, false, "D"},  {Key::Up, false, "A"},
      {Key::Tab, false, "B"},   {Key::Tab, false, "C"},   {Key::Tab, false, "D"},
      {Key::Tab, false, "E"},   {Key::Tab, false, "A"},   // round the end
      {Key::Tab, true, "E"},    // Shift+Tab goes back
  };
  for (const Step& s : steps) {
    tap(s.key, s.shift);
    EXPECT_EQ(focus(), s.then) << "after key " << static_cast<int>(s.key);
  }
  EXPECT_TRUE(clicks.empty()) << "moving clicks nothing";
}

TEST_F(Navigation, EnterAndSpaceClickTheFocusedWidgetOnceItIsShown) {
  tap(Key::Return);
  EXPECT_TRUE(clicks.empty()) << "the first key only shows where the focus is";
  tap(Key::Return);
  tap(Key::Right);
  tap(Key::Space);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"A", 1}, {"B", 1}}));
  // E spans 700 to 860 by 300 to 360 on the canvas, with its centre at (780, 330). Screen y runs
  // down, so that is 720 - 330 = 390.
  game.input().setPointer({780, 390});  // on E
  game.input().setMouseButton(0, true);
  game.frame(kFrame);
  game.input().setMouseButton(0, false);
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_EQ(clicks["E"], 1);
  EXPECT_FALSE(ui.navigation().ringShown()) << "a pointer hides the ring";
  tap(Key::Return);
  EXPECT_EQ(clicks["B"], 1) << "the key after a pointer shows the ring again, clicking nothing";
  EXPECT_TRUE(ui.navigation().ringShown());
}

TEST_F(Navigation, APanelWithAScopeKeepsTheFocusAndBackClosesIt) {
  Image& panel = widget<Image>("Painel", {300, 200}, {600, 300});
  NavigationScope& scope = panel.gameObject().addComponent<NavigationScope>();
  int backs = 0;
  scope.onBack.addListener([&] {
    ++backs;
    panel.gameObject().setActive(false);
  });
  add("Dentro 1", {50, 100}, &panel.transform());
  add("Dentro 2", {350, 100}, &panel.transform());
  game.frame(kFrame);
  tap(Key::Down);
  EXPECT_EQ(focus(), "Dentro 1");
  // Up and Left have nowhere to go inside the panel, and Tab goes round its two buttons. The
  // grid's buttons lie in those directions too, but the scope keeps them out of reach.
  for (Key k : {Key::Up, Key::Left, Key::Tab, Key::Tab, Key::Tab}) {
    tap(k);
    EXPECT_TRUE(focus() == "Dentro 1" || focus() == "Dentro 2") << focus() << " is outside the panel";
  }
  // The key is held over the frame and let go in the next, which shows that the taken mark lasts
  // for one frame and is then cleared.
  game.input().setKey(Key::Escape, true);
  game.frame(kFrame);
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(game.context().get<UiBackTaken>().thisFrame) << "the game's own Esc must not quit now";
  game.input().setKey(Key::Escape, false);
  game.frame(kFrame);
  EXPECT_FALSE(game.context().get<UiBackTaken>().thisFrame);
  // The three Tabs end on "Dentro 2", centred at (730, 330) on the canvas. E's centre is (780,
  // 330), only 50 units away, and D's is 550 away.
  EXPECT_EQ(focus(), "E") << "with the panel gone, the screen's widget nearest to where the focus was";
  tap(Key::Escape);
  EXPECT_FALSE(game.context().get<UiBackTaken>().thisFrame) << "nothing to go back from: Esc is the game's";
}

TEST_F(Navigation, ThePanelAConfirmOpensTakesTheFocusAndGivesItBackWhenClosed) {
  Image& panel = widget<Image>("Painel", {300, 100}, {600, 500});
  panel.gameObject().addComponent<NavigationScope>().onBack.addListener([&] { panel.gameObject().setActive(false); });
  add("No painel", {50, 300}, &panel.transform());
  // Hidden only after its button is in place, so the panel starts closed and A's click is what
  // brings it up.
  panel.gameObject().setActive(false);
  buttons["A"]->onClick.addListener([&] { panel.gameObject().setActive(true); });
  game.frame(kFrame);
  tap(Key::Down);
  tap(Key::Return);  // A opens the panel
  // The panel opens during the frame that handles Return, so another frame runs before the focus
  // is checked. The same holds after each Escape that closes a panel.
  game.frame(kFrame);
  EXPECT_EQ(focus(), "No painel") << "the ring follows into the panel at once";
  EXPECT_TRUE(ui.navigation().ringShown());
  tap(Key::Escape);
  game.frame(kFrame);
  EXPECT_EQ(focus(), "A") << "back on the widget that opened it";
  // A panel opened from a panel: each close gives the focus back one step.
  Image& inner = createWidget<Image>(game, "Subpainel", canvas.transform(), {0, 0}, {400, 150}, {300, 300});
  inner.gameObject().addComponent<NavigationScope>().onBack.addListener([&] { inner.gameObject().setActive(false); });
  add("No subpainel", {50, 100}, &inner.transform());
  inner.gameObject().setActive(false);
  buttons["No painel"]->onClick.addListener([&] { inner.gameObject().setActive(true); });
  // One Return is enough here: the ring is still shown on A, so the key clicks at once.
  tap(Key::Return);  // A opens the panel
  game.frame(kFrame);
  tap(Key::Return);  // its button opens the inner one
  game.frame(kFrame);
  EXPECT_EQ(focus(), "No subpainel");
  tap(Key::Escape);
  game.frame(kFrame);
  EXPECT_EQ(focus(), "No painel");
  tap(Key::Escape);
  game.frame(kFrame);
  EXPECT_EQ(focus(), "A");
  tap(Key::Right);
  tap(Key::Right);
  // C's centre is (780, 530). E lies 200 units below it and B 300 to its left, so E is nearest. In
  // reading order Tab would have gone from C to D, so this key only finds a new place and does not
  // step on as well.
  buttons["C"]->gameObject().setActive(false);
  tap(Key::Tab);
  EXPECT_EQ(focus(), "E") << "C went: the key goes to the nearest widget left (below it)";
}

TEST_F(Navigation, WidgetsCoveredByAnotherAreSkipped) {
  // The cover ends at x 550 and B at 560, so a strip of B stays visible. B is skipped even so,
  // with its centre at (480, 530) under the cover.
  Image& cover = widget<Image>("Cobertura", {350, 450}, {200, 160});  // over B only
  (void)cover;
  game.frame(kFrame);
  tap(Key::Down);
  tap(Key::Right);
  EXPECT_EQ(focus(), "C") << "B lies under the cover";
}

TEST_F(Navigation, ATabOnlyCanvasLeavesArrowsSpaceAndThePadToTheGame) {
  canvas.keyNavigation = Canvas::KeyNavigation::TabOnly;
  Gamepad& pad = game.context().get<Gamepad>();
  pad.setConnected(true);
  tap(Key::Tab);
  EXPECT_EQ(focus(), "A");
  tap(Key::Right);
  pad.setButton(GamepadButton::DpadRight, true);
  // The test advances the pad itself, before the game's frame, so that the frame sees the button
  // as newly pressed. The second call below takes in the release, so no held button disturbs the
  // keys that follow.
  pad.beginFrame();
  game.frame(kFrame);
  pad.setButton(GamepadButton::DpadRight, false);
  pad.beginFrame();
  EXPECT_EQ(focus(), "A") << "arrows and the pad ride";
  tap(Key::Space);
  EXPECT_TRUE(clicks.empty()) << "Space is the game's";
  tap(Key::Tab);
  // Return still confirms on such a canvas, and the map shows B as the only button clicked in the
  // whole test.
  tap(Key::Return);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"B", 1}}));
}

TEST_F(Navigation, ThePadMovesConfirmsAndRepeatsAHeldDirection) {
  Gamepad& pad = game.context().get<Gamepad>();
  pad.setConnected(true);
  auto frameWith = [&](GamepadAxis a, float v) {
    pad.setAxis(a, v);
    pad.beginFrame();
    game.frame(kFrame);
  };
  // Runs one frame with the button down and one with it up, so that two calls in a row count as
  // two presses.
  auto press = [&](GamepadButton b) {
    pad.setButton(b, true);
    pad.beginFrame();
    game.frame(kFrame);
    pad.setButton(b, false);
    pad.beginFrame();
    game.frame(kFrame);
  };
  // As with the keyboard, the first press only shows the focus: it lands on A and does not move
  // down to D.
  press(GamepadButton::DpadDown);
  EXPECT_EQ(focus(), "A");
  frameWith(GamepadAxis::LeftX, 1);
  EXPECT_EQ(focus(), "B") << "the stick pushed right";
  // With the push itself this makes 11 frames, which must stay below kRepeatDelay. A longer kFrame
  // or a shorter delay would make the next expectation fail.
  for (int i = 0; i < 10; ++i) frameWith(GamepadAxis::LeftX, 1);
  EXPECT_EQ(focus(), "B") << "held: no repeat before the delay";
  // The division rounds down, but the frames already held make up for the lost fraction, so the
  // delay is passed in any case. C is the last button to the right, so extra repeats cannot move
  // the focus beyond it.
  for (int i = 0; i < static_cast<int>(UiNavigation::kRepeatDelay / kFrame); ++i) frameWith(GamepadAxis::LeftX, 1);
  EXPECT_EQ(focus(), "C") << "held past the delay: it repeats";
  frameWith(GamepadAxis::LeftX, 0);
  press(GamepadButton::South);
  EXPECT_EQ(clicks["C"], 1) << "A confirms";
}

struct FormNavigation : UiFixture {
  Slider& volume = widget<Slider>("Volume", {100, 500}, {300, 40});
  Dropdown& quality = widget<Dropdown>("Qualidade", {100, 380}, {300, 50});
  InputField& name = widget<InputField>("Nome", {100, 250}, {300, 60});

  FormNavigation() {
    // The range is set before the value, because setValue clamps to the range in force at that
    // moment.
    volume.setRange(0, 1000);
    volume.wholeNumbers = true;
    volume.setValue(500);
    quality.addOptions({"Alta", "Média", "Baixa"});
    game.frame(kFrame);
  }
  void tap(Key k) {
    game.input().setKey(k, true);
    game.input().setKey(k, false);
    game.frame(kFrame);
  }
};

TEST_F(FormNavigation, SlidersStepDropdownsChooseAndTextFieldsType) {
  tap(Key::Down);  // shows the focus on the slider
  // While a slider has the focus, Left and Right change its value and do not move the focus. A
  // step is 1000 / 20 = 50, so the value goes 500, 550, 600 and back to 550.
  tap(Key::Right);
  tap(Key::Right);
  tap(Key::Left);
  EXPECT_EQ(volume.value(), 550) << "a twentieth of the range per step";
  tap(Key::Return);
  EXPECT_EQ(volume.value(), 550) << "confirm leaves a slider alone";

  tap(Key::Down);
  tap(Key::Return);
  ASSERT_TRUE(quality.expanded()) << "confirm opens the list";
  // With the list open, Down moves the choice and not the focus: 0, 1, 2, and 2 again, as there
  // are three options. Once the list is closed, the next Down moves on to the text field.
  tap(Key::Down);
  tap(Key::Down);
  tap(Key::Down);
  EXPECT_EQ(quality.value(), 2) << "up and down choose, stopping at the end";
  tap(Key::Escape);
  EXPECT_FALSE(quality.expanded()) << "back closes the list";
  EXPECT_TRUE(game.context().get<UiBackTaken>().thisFrame);

  tap(Key::Down);
  tap(Key::Return);
  ASSERT_EQ(game.context().get<UiFocus>().field.get(), &name) << "confirm starts typing";
  game.frame(kFrame);
  ASSERT_EQ(game.context().get<UiFocus>().field.get(), &name) << "the Return that started it does not end it";
  // Text and keys reach the game separately. The final text has one space, the one from here, so
  // the tap of Space below adds none of its own.
  game.input().addText("Zé ");
  tap(Key::Space);  // typed as text above; the key itself must not confirm anything
  game.input().addText("Ninguém");
  tap(Key::Down);   // arrows do not leave a field being typed in
  EXPECT_EQ(game.context().get<UiFocus>().field.get(), &name);
  tap(Key::Escape);
  EXPECT_EQ(game.context().get<UiFocus>().field.get(), nullptr) << "back ends the typing";
  EXPECT_TRUE(game.context().get<UiBackTaken>().thisFrame) << "and does not quit the game";
  // Ending the edit with Escape keeps what was typed and does not restore the earlier text.
  EXPECT_EQ(name.text(), "Zé Ninguém");
}

}  // namespace
}  // namespace rl

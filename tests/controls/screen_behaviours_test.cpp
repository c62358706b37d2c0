// The small behaviours of the control screen, and the speed readout the local
// bike writes.
#include <algorithm>
#include <cctype>

#include "engine/audio/clip_synth.h"
#include "engine/ui/ui_builder.h"
#include "game/bike/controls/button_controller.h"
#include "game/bike/controls/sound_and_disable_script_button.h"
#include "tests/controls/controls_world.h"

namespace rl::test {
namespace {

// The references come from the world, which therefore has to be declared first. The canvas is that
// of the play screen, so widgets made here receive input like the screen's own.
struct ScreenTest : testing::Test {
  ControlsWorld world;
  Game& game = world.game;
  Canvas& canvas = *world.screen->getComponent<Canvas>();

  // Makes a bare button in the middle of the screen; the test adds the behaviour it wants to try.
  // Its place does not matter, because the tests press the widget itself rather than a point.
  HoldButton& button(const char* name) {
    return createWidget<HoldButton>(game, name, canvas.transform(), {0.5f, 0.5f}, {0, 0}, {120, 120});
  }
};

// The panel is checked right after the press and right after the release, with no frame in
// between, so the toggle has to act on the button's events and not in an update.
TEST_F(ScreenTest, AButtonControllerHidesItsObjectWhilePressed) {
  GameObject& panel = game.create("Painel", &canvas.transform());
  HoldButton& widget = button("Ocultar");
  ButtonController& toggle = widget.gameObject().addComponent<ButtonController>();
  toggle.objectToToggle = panel;
  world.frame();
  world.input.press(widget, 0);
  EXPECT_FALSE(panel.activeSelf());
  world.frame();
  EXPECT_FALSE(panel.activeSelf());
  world.input.release(0);
  EXPECT_TRUE(panel.activeSelf());
}

// Capture is switched on before the behaviour is added, so the message from its start is caught.
TEST_F(ScreenTest, AButtonControllerWithoutATargetSaysSoAndKeepsWorking) {
  game.log().setCapture(true);
  HoldButton& widget = button("Ocultar");
  widget.gameObject().addComponent<ButtonController>();
  world.frame();
  // The count taken here is the baseline: a press and a release without a target must add no
  // further error.
  const std::vector<std::string> errors = game.log().capturedErrors();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "O objectToToggle não foi atribuído ao ButtonController."), 1);
  world.input.press(widget, 0);
  world.frame();
  world.input.release(0);
  world.frame();
  EXPECT_EQ(game.log().capturedErrors().size(), errors.size()) << "reported once, at start";
}

// The pressed flag changes with the press itself, while the sound is checked only after a frame
// has run, both when it starts and when it stops.
TEST_F(ScreenTest, ASoundButtonPlaysWhileHeldAndStopsOnRelease) {
  HoldButton& widget = button("Buzina");
  AudioSource& source = widget.gameObject().addComponent<AudioSource>();
  SoundAndDisableScriptButton& horn = widget.gameObject().addComponent<SoundAndDisableScriptButton>();
  horn.audioSource = source;
  horn.audioClip = synthTone("buzina", 440, 0.1f);
  world.frame();
  EXPECT_FALSE(source.isPlaying());

  world.input.press(widget, 0);
  EXPECT_TRUE(horn.isPressed);
  world.frame();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.clip(), horn.audioClip);
  // Playing alone would not show a restart, so the count of starts is kept to compare with the
  // count after the clip has run out.
  const uint64_t starts = source.playCount();
  world.frames(12);  // 0.2 s: the 0.1 s clip ended and was started again
  EXPECT_TRUE(source.isPlaying());
  EXPECT_GT(source.playCount(), starts);

  world.input.release(0);
  EXPECT_FALSE(horn.isPressed);
  world.frame();
  EXPECT_FALSE(source.isPlaying());
}

// Two seconds of full throttle have to leave a bare whole number in the readout, with no unit,
// sign or decimal point.
TEST_F(ScreenTest, TheLocalBikeShowsItsSpeedOnTheScreen) {
  Text* readout = world.input.find<Text>("Velocidade");
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(world.moto->painel.get(), readout);
  world.buttonMode();
  world.input.press(widgetOf(world.forward), 0);
  world.frames(120);
  const std::string shown = readout->text;
  // An empty text would pass the digits check and make stoi throw, so it has to stop the test
  // here.
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](unsigned char ch) { return std::isdigit(ch); })) << shown;
  EXPECT_GT(std::stoi(shown), 0) << "riding forward shows a speed";
}

// Doubling the window doubles sizes and also distances to the anchored edges. A button ending 40
// pixels from the right edge at 1280 would end 80 pixels from it at 2560.
TEST_F(ScreenTest, TheLayoutScalesWithTheWindow) {
  const Rect small = widgetOf(world.forward).screenRect();
  game.input().setScreenSize({2560, 1440});
  world.frame();
  const Rect large = widgetOf(world.forward).screenRect();
  EXPECT_NEAR(large.size().x, 2 * small.size().x, 0.5f);
  EXPECT_NEAR(large.max.x, 2560 - 2 * (1280 - small.max.x), 0.5f) << "anchored to the right edge";
  EXPECT_NEAR(large.max.y, 1440 - 2 * (720 - small.max.y), 0.5f) << "anchored to the bottom edge";
}

TEST_F(ScreenTest, ABikeBuiltAfterTheScreenIsRebuiltGetsOneSetOfControlsWiredToTheNewScreen) {
  // Loading the play scene again builds a new screen in the same game.
  game.destroy(*world.screen);
  // From here on the world's screen and widget pointers refer to the destroyed screen, so the rest
  // of the test looks its widgets up again by name.
  world.frame();
  buildPlayScreen(game);
  GameObject& next = game.templates().instantiate("bike1", {5, 0.02f, 0}, Quat::identity());
  world.frame();
  EXPECT_EQ(next.getComponents<MobileController0>().size(), 1u);
  MobileController0& controls = *next.getComponent<MobileController0>();
  EXPECT_EQ(controls.forward.get(), world.input.find<MobileButtonHandler>("Acelerar"));
  // The comparison above would also hold if both sides were null, so this one makes sure there is
  // a button at all.
  EXPECT_NE(controls.forward.get(), nullptr);
}

// There is no UiSystem and no play screen in this game, yet the template still builds a bike, only
// without the controls. A bike that should have them must be built after its screen.
TEST(ScreenlessBikeTest, ABikeBuiltWithoutAScreenHasNoControls) {
  Game game(GameConfig{.logToFile = false, .name = "controls-test"});
  game.log().setEcho(false);
  registerBikeTemplates(game);
  GameObject& bike = game.templates().instantiate("bike0", {0, 0.02f, 0}, Quat::identity());
  EXPECT_EQ(bike.getComponent<MobileController0>(), nullptr);
}

}  // namespace
}  // namespace rl::test

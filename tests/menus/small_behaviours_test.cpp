// The small UI behaviours: toggles, the self-hiding notice, the random
// splash, the slider read-out, the display stand, the music switch, button
// clicks, the minimap marker and the mover.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/game.h"
#include "engine/math/scalar.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/menus/activate_object.h"
#include "game/menus/button_sound.h"
#include "game/menus/controlador_som.h"
#include "game/menus/disable_and_enable.h"
#include "game/menus/fps_counter.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/menus/solo_pause.h"
#include "game/menus/minimap.h"
#include "game/menus/movement.h"
#include "game/menus/rotate_in_y_axis.h"
#include "game/menus/screens_randomizer.h"
#include "game/menus/text_controller.h"
#include "game/menus/toggle_object.h"

namespace rl {
namespace {

// Checks small components one at a time, mostly on bare objects in an empty game. The usual order
// is to create the objects, fill in the component's references, run a frame so that it starts, and
// then act and look at the result. Time passes only through the frames a test runs, so waits and
// speeds come out the same on any machine. The pause and frame counter tests at the end build
// their own Game instead of using the fixture.
constexpr float kFrame = 1.f / 60;

struct Scene : testing::Test {
  Game game{GameConfig{.logToFile = false}};
  // The active state is set before any component is added, so a component put on an inactive
  // object starts out inactive too.
  GameObject& object(const char* name, bool active = true) {
    GameObject& o = game.create(name);
    o.setActive(active);
    return o;
  }
};

TEST_F(Scene, ActivateObjectShowsOnTheFirstClickAndHidesOnTheNext) {
  GameObject& panel = object("Painel", false);
  Button& button = object("Botao").addComponent<Button>();
  ActivateObject& a = object("Ativar").addComponent<ActivateObject>();
  a.objectToActivate = Ref<GameObject>(&panel);
  a.button = Ref<Button>(&button);
  // The frame has to come before the clicks, to let the component start. None follows them, so the
  // panel must switch within the click itself.
  game.frame(kFrame);
  button.onClick.invoke();
  EXPECT_TRUE(panel.activeSelf());
  button.onClick.invoke();
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(Scene, ToggleObjectStartsAsAuthoredAndFlips) {
  for (bool startActive : {false, true}) {
    // The panel begins in the opposite state, so the match after the first frame must be the work
    // of ToggleObject.
    GameObject& panel = object("Painel", !startActive);
    ToggleObject& t = object("Alternar").addComponent<ToggleObject>();
    t.Object2Toggle = Ref<GameObject>(&panel);
    t.StartActive = startActive;
    game.frame(kFrame);
    EXPECT_EQ(panel.activeSelf(), startActive);
    t.Toggle();
    EXPECT_EQ(panel.activeSelf(), !startActive);
  }
}

// The frames add up to 0.9 s, still shown, and then 1.1 s, hidden. In the second part the notice
// is shown for 0.5 s, hidden and shown again: 0.7 s later the first wait would be at 1.2 s but the
// new one is only at 0.7 s, and it runs out during the last 0.4 s.
TEST_F(Scene, ANoticeHidesItselfAndEachShowingWaitsAfresh) {
  GameObject& notice = object("Aviso");
  notice.addComponent<DisableAndEnable>().time = 1;
  game.runFor(0.9f, kFrame);
  EXPECT_TRUE(notice.activeSelf());
  game.runFor(0.2f, kFrame);
  EXPECT_FALSE(notice.activeSelf()) << "hidden after its second";

  notice.setActive(true);
  game.runFor(0.5f, kFrame);
  notice.setActive(false);  // hidden early: the wait ends with it
  notice.setActive(true);   // a fresh second starts now
  game.runFor(0.7f, kFrame);
  EXPECT_TRUE(notice.activeSelf()) << "the first wait would have ended by now";
  game.runFor(0.4f, kFrame);
  EXPECT_FALSE(notice.activeSelf());
}

TEST_F(Scene, ScreensRandomizerShowsExactlyOne) {
  // One screen is the edge case in which the choice is forced. The rounds share a game, so each
  // counts only the screens it made itself.
  for (int count : {1, 2, 5}) {
    std::vector<GameObject*> screens;
    ScreensRandomizer& r = object("Telas").addComponent<ScreensRandomizer>();
    for (int i = 0; i < count; ++i) {
      screens.push_back(&object("Tela"));
      r.Telas.emplace_back(screens.back());
    }
    game.frame(kFrame);
    int shown = 0;
    for (GameObject* s : screens) shown += s->activeSelf();
    EXPECT_EQ(shown, 1) << count << " screens";
    if (count == 1) EXPECT_TRUE(screens[0]->activeSelf());
  }
  // Every screen comes up over enough games.
  std::vector<int> seen(3, 0);
  // The seed decides the choice, so these 60 games give the same result on every run. An even
  // spread would show each of the three screens about 20 times; asking for more than 5 leaves wide
  // room for chance but still catches a screen that is hardly ever picked.
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    Game g(GameConfig{.seed = seed, .logToFile = false});
    ScreensRandomizer& r = g.create("Telas").addComponent<ScreensRandomizer>();
    std::vector<GameObject*> screens;
    for (int i = 0; i < 3; ++i) {
      screens.push_back(&g.create("Tela"));
      r.Telas.emplace_back(screens.back());
    }
    g.frame(kFrame);
    for (int i = 0; i < 3; ++i) seen[i] += screens[i]->activeSelf();
  }
  for (int n : seen) EXPECT_GT(n, 5);
}

TEST_F(Scene, TextControllerReadsTheSliderOut) {
  GameObject& readout = object("Leitura");
  Text& text = readout.addComponent<Text>();
  Slider& slider = object("Slider").addComponent<Slider>();
  // The range is set before any value, so that 1000 and 250.5 lie inside it and are not clamped.
  slider.setRange(100, 1000);
  readout.addComponent<TextController>().slider = Ref<Slider>(&slider);
  // The fractions .5 and .25 are exact in binary, so the expected text does not hang on rounding.
  // Whole numbers must show no decimal point and fractions no trailing zeros.
  for (auto [value, shown] : {std::pair{1000.f, "1000"}, {250.5f, "250.5"}, {100.25f, "100.25"}}) {
    slider.setValue(value);
    game.frame(kFrame);
    EXPECT_EQ(text.text, shown);
  }
}

TEST_F(Scene, TheDisplayStandTurnsTwoPiDegreesASecond) {
  GameObject& stand = object("Suporte");
  stand.transform().setEulerAngles({10, 0, 0});
  RotateInYAxis& r = stand.addComponent<RotateInYAxis>();
  game.runFor(1.f, kFrame);
  EXPECT_NEAR(r.angle, 2 * kPi, 1e-3f) << "degrees, not a whole turn";
  // The turn seen on the object runs one frame behind the angle field. This frame adds about 0.105
  // degrees to the angle, yet the rotation must still be near 6.283, the angle from before the
  // frame.
  game.frame(kFrame);
  Vec3 euler = stand.transform().eulerAngles();
  EXPECT_NEAR(euler.y, 2 * kPi, 0.01f);
  EXPECT_NEAR(euler.x, 10, 0.01f) << "the tilt is kept";
}

TEST_F(Scene, TheMusicSwitchTurnsTheSourceAndItsIconOver) {
  AudioSource& music = object("Musica").addComponent<AudioSource>();
  music.setClip(synthSilence("musica", 1));
  Image& icon = object("Icone").addComponent<Image>();
  ControladorSom& c = object("Som").addComponent<ControladorSom>();
  c.fundoMusical = Ref<AudioSource>(&music);
  c.muteImage = Ref<Image>(&icon);
  c.somLigadoSprite = std::make_shared<const Sprite>(Sprite{"ligado"});
  c.somDesligadoSprite = std::make_shared<const Sprite>(Sprite{"desligado"});
  // The source starts enabled, so the first call must switch it off and the second on again. No
  // frame is run: the source and the icon have to change together within the call.
  c.LigarDesligarSom();
  EXPECT_FALSE(music.enabled());
  EXPECT_EQ(icon.sprite, c.somDesligadoSprite);
  c.LigarDesligarSom();
  EXPECT_TRUE(music.enabled());
  EXPECT_EQ(icon.sprite, c.somLigadoSprite);
}

TEST_F(Scene, ButtonSoundsNeverOverlap) {
  auto source = [&](const char* name) -> AudioSource& {
    AudioSource& s = object(name).addComponent<AudioSource>();
    s.setClip(synthClick(name));
    return s;
  };
  AudioSource& press = source("aperta");
  AudioSource& release = source("solta");
  ButtonSound& b = object("Som do botao").addComponent<ButtonSound>();
  b.buttonPressSound = Ref<AudioSource>(&press);
  b.buttonReleaseSound = Ref<AudioSource>(&release);
  game.frame(kFrame);
  b.PlayButtonPressSound();
  EXPECT_TRUE(press.isPlaying());
  // Starting the release sound must also stop the press sound, at once and without a frame in
  // between. A click is so short that running frames here could let the first sound end by itself
  // and hide a failure.
  b.PlayButtonReleaseSound();
  EXPECT_FALSE(press.isPlaying());
  EXPECT_TRUE(release.isPlaying());
}

TEST_F(Scene, TheMinimapMarkerStaysStillWithoutALocalBike) {
  GameObject& marker = object("Marcador");
  RectTransform& rect = marker.addComponent<RectTransform>();
  // A position away from zero, so that both a move and a reset to the origin would show.
  rect.anchoredPosition = {12, 34};
  Minimap& map = object("Minimapa").addComponent<Minimap>();
  map.ReferencePoints = {{-200, -200, 0}, {800, 800, 0}};
  map.player = Ref<RectTransform>(&rect);
  game.runFor(0.2f, kFrame);
  EXPECT_EQ(rect.anchoredPosition, (Vec2{12, 34}));
  // The ratio is worked out even with no bike present. With these reference points it equals -200
  // / 800 on both axes.
  EXPECT_EQ(map.ratio, (Vec2{-0.25f, -0.25f}));
  EXPECT_EQ(Minimap::Instance(game), &map);
  EXPECT_EQ(map.SetObject(10, 10), (Vec2{})) << "no bike to measure from";
  Minimap& second = object("Outro").addComponent<Minimap>();
  // The second map needs a frame to start, which is the moment when it could take the instance
  // over.
  game.frame(kFrame);
  EXPECT_EQ(Minimap::Instance(game), &map) << "the first one keeps the instance";
  (void)second;
}

TEST_F(Scene, MovementMovesAtItsVelocity) {
  GameObject& cloud = object("Nuvem");
  cloud.addComponent<Movement>().movementVector = {2, 0, -1};
  game.runFor(1.f, kFrame);
  // The tolerance covers a frame more or less: one frame at speed 2 moves the cloud by about
  // 0.033.
  EXPECT_NEAR(cloud.transform().position().x, 2, 0.05f);
  EXPECT_NEAR(cloud.transform().position().z, -1, 0.05f);
}

}  // namespace
}  // namespace rl

namespace rl {
namespace {

// Only solo mode may stop the clock; in both relay modes the scale must stay as it was. The mode
// is stored before the component exists, so it is there whenever the component reads it.
TEST(SoloPause, AMinimisedSoloRideStopsAndGoesOnWhereItWas) {
  struct Case {
    int mode;
    bool pauses;
  } cases[] = {{kModeSolo, true}, {kModeRelayHost, false}, {kModeRelayClient, false}};
  for (const Case& c : cases) {
    Game game(GameConfig{.logToFile = false});
    write(prefsOf(game), kMode, c.mode);
    // Half speed rather than 1, so that resuming with a fixed scale of 1 instead of the remembered
    // one would fail.
    game.time().setTimeScale(0.5f);
    game.create("Pausa").addComponent<SoloPause>();
    game.frame(kFrame);
    game.setApplicationPause(true);
    EXPECT_EQ(game.time().timeScale(), c.pauses ? 0.f : 0.5f) << "mode " << c.mode;
    game.setApplicationPause(false);
    EXPECT_EQ(game.time().timeScale(), 0.5f) << "mode " << c.mode << ": the scale it had";
  }
}

TEST(FpsCounter, CountsOnTheRealClockAndItsSwitchIsKept) {
  Game game(GameConfig{.logToFile = false});
  GameObject& label = game.create("FPS");
  Text& text = label.addComponent<Text>();
  FpsCounter& fps = label.addComponent<FpsCounter>();
  game.frame(0.02f);
  EXPECT_FALSE(text.enabled()) << "hidden until asked for";
  // The text is checked while the label is still hidden, so counting must go on whether or not it
  // is shown. Frames of 0.02 s give 1 / 0.02 = 50.
  for (int i = 0; i < 40; ++i) game.frame(0.02f);  // 0.8 s at 50 frames a second
  EXPECT_EQ(text.text, "50 FPS");
  // The key is only seen by the next frame. One press must show the label and store the choice as
  // 1.
  game.input().setKey(Key::F3, true);
  game.frame(0.02f);
  EXPECT_TRUE(fps.shown());
  EXPECT_TRUE(text.enabled());
  EXPECT_EQ(read(prefsOf(game), kShowFps), 1);
}

}  // namespace
}  // namespace rl

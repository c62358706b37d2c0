// The option screens: the rider's name rules, the render distance and its far
// clip, quality and shadows, the volume, respawning at a spawn point.
#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/quality.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "game/menus/game_prefs.h"
#include "game/menus/name_select.h"
#include "game/menus/options_menu.h"
#include "game/menus/player_settings.h"
#include "game/menus/preference_keys.h"
#include "game/menus/ui_size.h"
#include "engine/ui/ui_scale.h"
#include "game/session/player_spawner.h"
#include "tests/bike/bike_fixture.h"

namespace rl {
namespace {

// Drives the option components directly, without loading a menu scene. A test creates the objects
// a component refers to, fills in its references, runs one frame so that it can start, and then
// calls its methods. Results are read where the rest of the game would find them: in the
// preference store, the camera, the light, the mixer or the UI scale. What is stored beforehand
// must be written before that first frame, or before the stored value is applied.
constexpr float kFrame = 1.f / 60;

GameConfig quietConfig() { return GameConfig{.logToFile = false}; }

// Each case runs in a new Game, so the stored name is Guest again and a refused name can be told
// by Guest still being there. Length is counted in characters, not bytes, and both ends of the
// range are tried from either side: 1 and 2, 32 and 33.
TEST(NameSelect, StoresNamesOfTwoToThirtyTwoCharacters) {
  struct Case {
    std::string name;
    bool stored;
  } cases[] = {
      {"Z", false},
      {"Zé", true},                        // two code points, three bytes
      {std::string(32, 'a'), true},
      {std::string(33, 'a'), false},
      {"", false},
      {"Motoqueiro da Silva Sauro", true},
  };
  for (const Case& c : cases) {
    Game game(quietConfig());
    GameObject& field = game.create("Nome");
    InputField& input = field.addComponent<InputField>();
    GameObject& warning = game.create("Aviso");
    // Hidden beforehand, so that a warning seen after SaveName must have been shown by it.
    warning.setActive(false);
    NameSelect& select = game.create("NameSelect").addComponent<NameSelect>();
    select.name = Ref<InputField>(&input);
    select.warning = Ref<GameObject>(&warning);
    game.frame(kFrame);
    EXPECT_EQ(input.text(), "Guest") << "the field starts with the stored name";

    input.setText(c.name);
    select.SaveName();
    EXPECT_EQ(read(prefsOf(game), kPlayerName), c.stored ? c.name : "Guest") << c.name;
    EXPECT_EQ(warning.activeSelf(), !c.stored) << c.name;
  }
}

// Shares a game with one main camera and one slider. Members are built in the order they are
// declared, so game must stay first: the other two are created inside it.
struct RenderDistance : testing::Test {
  Game game{quietConfig()};
  Camera& camera = [this]() -> Camera& {
    GameObject& o = game.create("Main Camera");
    // The camera is never handed to PlayerSettings, so the tag is what marks it as the main one.
    o.setTag(Camera::kMainCameraTag);
    return o.addComponent<Camera>();
  }();
  Slider& slider = game.create("Distancia").addComponent<Slider>();

  // Creates the component only when a test asks for it, which leaves the test free to set the far
  // clip or a stored distance first. The slider must be set before the frame, which is when the
  // component starts up.
  PlayerSettings& settings() {
    PlayerSettings& s = game.create("PlayerSettings").addComponent<PlayerSettings>();
    s.renderDistanceSlider = Ref<Slider>(&slider);
    game.frame(kFrame);
    return s;
  }
};

TEST_F(RenderDistance, StartsAtTheMostAndSetsTheFarClip) {
  // A value other than the expected 1000, so the check below proves that the far clip was really
  // written.
  camera.setFarClipPlane(300);
  settings();
  EXPECT_FLOAT_EQ(slider.value(), 1000);
  EXPECT_FLOAT_EQ(camera.farClipPlane(), 1000) << "applied once the slider reports its value";
}

// The range is 100 to 1000, so 50 is kept as 100 and 5000 as 1000. NaN compares false with every
// number and could slip through a plain clamp; it has to end up as 1000. The store and the camera
// must agree after each call.
TEST_F(RenderDistance, IsClampedBeforeItIsStored) {
  PlayerSettings& s = settings();
  struct Case {
    float asked, kept;
  } cases[] = {{50, 100}, {100, 100}, {420, 420}, {1000, 1000}, {5000, 1000}, {NAN, 1000}};
  for (const Case& c : cases) {
    s.SetRenderDistance(c.asked);
    EXPECT_FLOAT_EQ(read(prefsOf(game), kRenderDistance), c.kept) << c.asked;
    EXPECT_FLOAT_EQ(camera.farClipPlane(), c.kept) << c.asked;
  }
  // This takes the other way in: the new value must reach the store through the slider's own
  // change, with no call to SetRenderDistance.
  slider.setValue(250);  // the player drags the slider
  EXPECT_FLOAT_EQ(read(prefsOf(game), kRenderDistance), 250);
}

TEST_F(RenderDistance, AStoredDistanceComesBack) {
  write(prefsOf(game), kRenderDistance, 640.f);
  settings();
  EXPECT_FLOAT_EQ(slider.value(), 640);
  EXPECT_FLOAT_EQ(camera.farClipPlane(), 640);
}

TEST(OptionsMenu, QualityShadowsAndVolume) {
  Game game(quietConfig());
  GameObject& sun = game.create("Sol");
  Light& light = sun.addComponent<Light>();
  OptionsMenu& options = game.create("Opcoes").addComponent<OptionsMenu>();
  options.light = Ref<Light>(&light);
  game.frame(kFrame);

  options.low();
  // Levels count downwards in quality: 0 is the highest and 2 the lowest.
  EXPECT_EQ(game.context().get<QualitySettings>().level(), 2);
  options.Med();
  EXPECT_EQ(game.context().get<QualitySettings>().level(), 1);
  options.high();
  EXPECT_EQ(game.context().get<QualitySettings>().level(), 0);

  options.SetShadows(false);
  EXPECT_EQ(light.shadows(), LightShadows::None);
  options.SetShadows(true);
  EXPECT_EQ(light.shadows(), LightShadows::Soft);

  options.SetVolume(-12);
  // Starts at a value other than -12, so the comparison can't pass by accident.
  float volume = 0;
  ASSERT_TRUE(game.context().get<AudioMixer>().getFloat("Volume", volume));
  EXPECT_FLOAT_EQ(volume, -12);
}

// Sizes are whole tenths of the layout scale: a stored 12 gives a factor of 1.2. A stored value
// out of range is read as the nearest end and leaves a line in the log, while one in range must
// leave the log empty.
TEST(UiSize, AStoredSizeIsReadWithinItsRangeAndASetOneIsClampedStoredAndApplied) {
  struct Case {
    int stored;
    int read;
    bool logged;
  } cases[] = {
      {10, 10, false},   // as laid out
      {8, 8, false},     // the smallest
      {12, 12, false},   // the largest
      {7, 8, true},      // below: the smallest, with a line
      {99, 12, true},    // a hand-edited store
      {-2147483647 - 1, 8, true},
  };
  for (const Case& c : cases) {
    Game game(quietConfig());
    game.log().setEcho(false);
    game.log().setCapture(true);
    write(prefsOf(game), kUiSize, c.stored);
    applyStoredUiSize(game);
    EXPECT_EQ(storedUiSize(game), c.read) << c.stored;
    EXPECT_FLOAT_EQ(game.context().get<UiScale>().factor, c.read / 10.f) << c.stored;
    EXPECT_EQ(!game.log().captured().empty(), c.logged) << c.stored;
  }
  Game game(quietConfig());
  EXPECT_EQ(storedUiSize(game), 10) << "nothing stored";
  // 30 is cut to 12 before it is stored, so the store itself never holds the size asked for.
  setUiSize(game, 30);
  EXPECT_EQ(read(prefsOf(game), kUiSize), 12);
  EXPECT_FLOAT_EQ(game.context().get<UiScale>().factor, 1.2f);
}

TEST(OptionsMenu, RespawnMovesTheLocalBikeOnlyToASpawnPointThatExists) {
  test::BikeWorld world;
  Game& game = world.game;
  GameObject& point = game.create("Spawner");
  point.transform().setPosition({30, 0.5f, 40});
  // The list holds one entry, which makes 0 the only valid index; 1 is just past the end and -1
  // just before it.
  PlayerSpawner::spawners(game) = {Ref<GameObject>(&point)};
  OptionsMenu& options = game.create("Opcoes").addComponent<OptionsMenu>();
  game.frame(test::kStep);
  // Respawn moves the local player's bike, so without this ownership the checks for no movement
  // would pass for the wrong reason.
  ASSERT_EQ(MotoController::Owner(game), world.moto) << "the bike is the local player's";

  Quat heading = world.bike->transform().rotation();
  Vec3 before = world.bike->transform().position();
  options.Respawn(1);
  options.Respawn(-1);
  EXPECT_EQ(world.bike->transform().position(), before) << "no spawn point 1 or -1: nothing moves";

  options.Respawn(0);
  Vec3 after = world.bike->transform().position();
  EXPECT_FLOAT_EQ(after.x, 30);
  EXPECT_FLOAT_EQ(after.z, 40);
  EXPECT_EQ(world.bike->transform().rotation(), heading) << "only the position is set";
}

}  // namespace
}  // namespace rl

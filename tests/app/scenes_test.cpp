// The game's three scenes as registerGameContent puts them together: the
// loading card hands over to the menu, the menu starts solo play, and the
// play scene holds the city, its light, the session and the local bike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/net/in_memory_transport.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/nexo_relay.h"
#include "game/session/player_spawner.h"
#include "tests/net/free_port.h"

namespace rl {
namespace {

// Runs a whole Game without opening a window, stepping it in fixed 1/60 second frames, and checks
// what each scene builds, stores or tears down. Tests that depend on a preference write it before
// loading, then go through the fixture's load(), which also moves a play session onto the
// in-memory hub. After that they advance time with runFor() or frame() and look at scene objects,
// preferences or the captured log. The two parameterised suites repeat the escape key checks over
// several scenes.
constexpr float kFrame = 1.f / 60;

struct GameScenes : testing::Test {
  // Declared before the game so that it is destroyed after it: members go in reverse order, and
  // the game's transport refers to this hub until the end.
  InMemoryHub hub;
  Game game{GameConfig{.logToFile = false, .name = "scenes"}};

  GameScenes() {
    game.log().setEcho(false);
    game.log().setCapture(true);
    game.input().setScreenSize({1280, 720});
    game.context().get<SoloPort>().port = test::freeUdpPort();  // the menu's own start of solo play hosts over UDP
    registerGameContent(game);
  }
  /// Loads a scene. The play scene's session then runs over an in-memory
  /// transport instead of the solo UDP port, which another program on this
  /// machine may hold; the session component leaves a transport that is not
  /// UDP as it is.
  void load(int scene) {
    game.scenes().load(scene);
    // The requested scene is built during this frame. It has to run before the transport is
    // replaced, because the next line dereferences the scene's NetworkManager without a null
    // check.
    game.frame(kFrame);
    if (scene == kPlayScene) NetworkManager::instance(game)->setTransport(std::make_unique<InMemoryTransport>(hub, "solo"));
  }
  // Network objects this side owns, minus those carrying a PlayerSpawner, since the host owns its
  // spawner as well as its bike. The list is empty when the scene has no NetworkManager.
  std::vector<NetworkObject*> ownBikes() {
    std::vector<NetworkObject*> bikes;
    if (NetworkManager* net = NetworkManager::instance(game))
      for (NetworkObject* o : net->spawnedObjects())
        if (o->isOwner() && !o->gameObject().getComponent<PlayerSpawner>()) bikes.push_back(o);
    return bikes;
  }
};

TEST_F(GameScenes, TheLoadingSceneHandsOverToTheMenuAfterItsDelay) {
  load(kLoadingScene);
  EXPECT_EQ(game.scenes().current(), kLoadingScene);
  // load() has already run one frame, so this reaches about 1.92 seconds; the 0.2 seconds further
  // down bring it to about 2.12, just past the delay.
  game.runFor(1.9f, kFrame);
  EXPECT_EQ(game.scenes().current(), kLoadingScene) << "still within the two seconds";
  EXPECT_EQ(game.time().targetFrameRate(), 60);
  game.runFor(0.2f, kFrame);
  EXPECT_EQ(game.scenes().current(), kMenuScene);
}

TEST_F(GameScenes, PressingJogarSozinhoStoresSoloModeAndOpensThePlayScene) {
  // Start from a different mode, so that the solo value read at the end can only come from the
  // button press.
  write(prefsOf(game), kMode, kModeRelayClient);
  load(kMenuScene);
  UiSystem& ui = *game.system<UiSystem>();
  Button* solo = ui.input().find<Button>("Jogar sozinho");
  ASSERT_NE(solo, nullptr);
  ui.input().click(*solo);
  game.runFor(0.1f, kFrame);
  EXPECT_EQ(read(prefsOf(game), kMode), kModeSolo);
  EXPECT_EQ(game.scenes().current(), kPlayScene);
}

TEST_F(GameScenes, TheMenuShowsAStoredErrorOnce) {
  write(prefsOf(game), kError, "O Host fechou o servidor.");
  load(kMenuScene);
  game.frame(kFrame);  // the wallet shows it on its first frame
  UiSystem& ui = *game.system<UiSystem>();
  Text* notice = ui.input().find<Text>("Erro");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text, "O Host fechou o servidor.");
  // Showing the error empties the stored value, which is why the second visit has nothing to show.
  EXPECT_EQ(read(prefsOf(game), kError), "");

  load(kMenuScene);
  game.frame(kFrame);
  EXPECT_EQ(ui.input().find<Text>("Erro"), nullptr) << "the next visit shows nothing";
}

TEST_F(GameScenes, ThePlaySceneHasTheCityLightSessionAndCamera) {
  write(prefsOf(game), kMode, kModeSolo);
  load(kPlayScene);
  game.runFor(0.5f, kFrame);

  EXPECT_GE(game.findAllWithTag(kSpawnPointTag).size(), 4u);
  // Compares the spawner list with the tagged objects, so a spawn point missing from either side
  // shows up as a difference in size.
  EXPECT_EQ(PlayerSpawner::spawners(game).size(), game.findAllWithTag(kSpawnPointTag).size());
  ASSERT_NE(Light::main(game), nullptr);
  EXPECT_NE(Light::main(game)->shadows(), LightShadows::None);
  EXPECT_TRUE(game.context().get<RenderSettings>().fog);
  ASSERT_NE(Camera::main(game), nullptr);

  GameObject* session = game.findWithTag(kMultiplayerObjTag);
  ASSERT_NE(session, nullptr);
  EXPECT_NE(session->getComponent<NexoRelay>(), nullptr);
  ASSERT_NE(session->getComponent<NetworkManager>(), nullptr);
  EXPECT_TRUE(session->getComponent<NetworkManager>()->isHost());
  GameObject* overlay = game.find("LoadingScreen");
  // The overlay may be absent or merely inactive; either one passes.
  EXPECT_TRUE(overlay == nullptr || !overlay->activeInHierarchy()) << "solo play starts without the overlay";
}

TEST_F(GameScenes, SoloPlaySpawnsTheChosenBikeAtASpawnPoint) {
  write(prefsOf(game), kMode, kModeSolo);
  // The preference is a zero-based index into the spawner's prefabs, so 1 picks the second bike.
  // The size check below keeps prefabs[1] within range.
  write(prefsOf(game), kIdBike, 1);
  load(kPlayScene);
  game.runFor(0.5f, kFrame);
  const auto spawners = game.findAll<PlayerSpawner>();
  ASSERT_EQ(spawners.size(), 1u) << "the host's own spawner";
  if (spawners[0]->prefabs.size() < 2) GTEST_SKIP() << "this build has fewer than two bike templates";
  const auto bikes = ownBikes();
  ASSERT_EQ(bikes.size(), 1u);
  EXPECT_EQ(bikes[0]->templateId(), spawners[0]->prefabs[1]);

  // Half a second after it appeared, the bike is still next to one of the spawn points.
  const Vec3 at = bikes[0]->transform().position();
  // Starts far above any real distance, so with no spawn points at all the final check fails
  // instead of passing.
  float nearest = 1e9f;
  for (GameObject* point : game.findAllWithTag(kSpawnPointTag)) {
    Vec3 d = point->transform().position() - at;
    // Only the ground distance counts, as the bike's height changes while it settles. A bike 1
    // unit off in both x and z is about 1.41 away, inside the limit of 2.
    nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
  }
  EXPECT_LT(nearest, 2.f);
}

TEST_F(GameScenes, HoldingTheUpArrowRidesTheBikeForward) {
  write(prefsOf(game), kMode, kModeSolo);
  load(kPlayScene);
  game.runFor(1.0f, kFrame);  // the bike spawns and settles on its wheels
  const auto bikes = ownBikes();
  ASSERT_EQ(bikes.size(), 1u);
  Transform& bike = bikes[0]->transform();
  // Both are copied before the throttle, because the bike may turn or lean while it rides.
  const Vec3 start = bike.position(), heading = bike.forward();

  game.input().setKey(Key::Up, true);
  game.runFor(3.0f, kFrame);
  game.input().setKey(Key::Up, false);
  // Projects the movement onto the starting heading: sideways drift adds nothing and rolling
  // backwards counts as negative. Moving 6 ahead and 3 to the side gives 6.
  const float travelled = dot(bike.position() - start, heading);
  EXPECT_GT(travelled, 5.f) << "three seconds of throttle from the keyboard";
}

// The escape key (a phone's back button) quits from every scene.
class EscapeQuits : public GameScenes, public testing::WithParamInterface<int> {};

TEST_P(EscapeQuits, FromThisScene) {
  write(prefsOf(game), kMode, kModeSolo);
  load(GetParam());
  game.runFor(0.1f, kFrame);
  // Rules out a quit requested earlier, so the one seen after the next frame comes from the key.
  ASSERT_FALSE(game.quitRequested());
  game.input().setKey(Key::Escape, true);
  game.frame(kFrame);
  EXPECT_TRUE(game.quitRequested());
  // The lines are available because the fixture turned log capture on.
  const auto lines = game.log().captured();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Saiu do jogo"), lines.end());
}

INSTANTIATE_TEST_SUITE_P(GameScenes, EscapeQuits, testing::Values(kLoadingScene, kMenuScene, kPlayScene));

// With the options open, the first Esc closes them and the next one quits.
class EscapeClosesTheOptionsFirst : public GameScenes, public testing::WithParamInterface<int> {};

TEST_P(EscapeClosesTheOptionsFirst, InThisScene) {
  write(prefsOf(game), kMode, kModeSolo);
  load(GetParam());
  game.runFor(0.1f, kFrame);
  Button* open = game.findFirst<Button>([](Button& b) { return b.gameObject().name() == "Abrir opcoes"; });
  ASSERT_NE(open, nullptr);
  // Calls the button's handler directly, so the test does not depend on where the button lies or
  // what covers it.
  open->onClick.invoke();
  game.frame(kFrame);
  GameObject* panel = game.find("Canvas opcoes/Opcoes");
  ASSERT_TRUE(panel && panel->activeInHierarchy());
  // Each tap spends one frame pressed and one released, so the second tap arrives as a new press
  // and not as the same key still held.
  auto tapEscape = [&] {
    game.input().setKey(Key::Escape, true);
    game.frame(kFrame);
    game.input().setKey(Key::Escape, false);
    game.frame(kFrame);
  };
  tapEscape();
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_FALSE(game.quitRequested());
  tapEscape();
  EXPECT_TRUE(game.quitRequested());
}

INSTANTIATE_TEST_SUITE_P(GameScenes, EscapeClosesTheOptionsFirst, testing::Values(kMenuScene, kPlayScene));

TEST_F(GameScenes, LeavingThePlaySceneEndsTheSession) {
  write(prefsOf(game), kMode, kModeSolo);
  load(kPlayScene);
  game.runFor(0.3f, kFrame);
  load(kMenuScene);
  game.runFor(0.3f, kFrame);
  EXPECT_EQ(game.scenes().current(), kMenuScene);
  // The NetworkManager belongs to the play scene, so none may be left once the menu has replaced
  // it.
  EXPECT_EQ(NetworkManager::instance(game), nullptr);
  EXPECT_TRUE(game.findAllWithTag(kSpawnPointTag).empty());
}

TEST_F(GameScenes, ComingBackToThePlaySceneStartsAFreshSessionWithOneBike) {
  write(prefsOf(game), kMode, kModeSolo);
  // Both visits attach to the same hub under the name "solo", so the second one starts from
  // whatever the first left behind. A bike surviving from the first visit would make the count 2.
  for (int visit = 0; visit < 2; ++visit) {
    load(kPlayScene);
    game.runFor(0.3f, kFrame);
    ASSERT_NE(NetworkManager::instance(game), nullptr);
    EXPECT_TRUE(NetworkManager::instance(game)->isHost()) << "visit " << visit << ": the port was let go";
    EXPECT_EQ(ownBikes().size(), 1u) << "visit " << visit;
    load(kMenuScene);
    game.runFor(0.1f, kFrame);
  }
}

}  // namespace
}  // namespace rl

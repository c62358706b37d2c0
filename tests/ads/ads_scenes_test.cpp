// The placements where the scenes put them, played as a player would with
// pointer presses: the interstitial between the menu and the ride and its
// close button, the ride screen's banner under and clear of the driving
// controls, no full-screen ad during a ride, and the options' ads button.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ads/ads_kit.h"
#include "engine/ads/widget_ad_surface.h"
#include "engine/core/link_opener.h"
#include "engine/net/in_memory_transport.h"
#include "engine/net/network_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_system.h"
#include "game/ads/interstial.h"
#include "game/ads/load_ad.h"
#include "game/menus/link_failure_notice.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/nexo_relay.h"
#include "tests/net/free_port.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;
using Surface = ads::WidgetAdSurface;

struct AdsInScenes : testing::Test {
  // Declared ahead of game, and so destroyed after it, because the transports given to the game
  // are built on this hub.
  InMemoryHub hub;
  Game game{GameConfig{.logToFile = false, .name = "ads"}};
  std::vector<std::string> opened;

  AdsInScenes() {
    game.log().setEcho(false);
    // Keeps logged errors where a test can read them back and turn them into failures.
    game.log().setCapture(true);
    game.input().setScreenSize({1280, 720});
    // A ride reached through the menu does not pass through rideInMemory, so its solo session
    // really opens a UDP port. A free one keeps it from clashing with other processes.
    game.context().get<SoloPort>().port = test::freeUdpPort();
    // Stands in for the system's browser: it notes the address and reports success, so nothing is
    // launched.
    game.context().get<LinkOpener>().launch = [this](const std::string& address) {
      opened.push_back(address);
      return true;
    };
    registerGameContent(game);
  }
  UiInput& ui() { return game.system<UiSystem>()->input(); }
  Button* button(const char* name) { return ui().find<Button>(name); }
  // A failed ASSERT leaves only this helper, not the test that called it, so tests check the
  // outcome themselves afterwards. The 0.1 s is about six frames, time enough for queued events
  // and a scene change.
  void click(const char* name) {
    Button* b = button(name);
    ASSERT_NE(b, nullptr) << name;
    ui().click(*b);
    game.runFor(0.1f, kFrame);
  }
  /// The play scene's session then runs in memory instead of over UDP.
  void rideInMemory() {
    // Works only in the short span when the play scene is current but its session has not begun,
    // which loadAndWait arranges.
    ASSERT_EQ(game.scenes().current(), kPlayScene);
    NetworkManager::instance(game)->setTransport(std::make_unique<InMemoryTransport>(hub, "solo"));
  }
  void loadAndWait(int scene, float seconds) {
    // Stored before the load so that the scene finds solo mode when it starts.
    if (scene == kPlayScene) write(prefsOf(game), kMode, kModeSolo);
    game.scenes().load(scene);
    // One frame makes the new scene current. The transport has to be exchanged right after it,
    // since the session starts with the play scene's own first frame.
    game.frame(kFrame);
    if (scene == kPlayScene) rideInMemory();
    game.runFor(seconds, kFrame);
  }
  // Time passes in both states so that the change is noticed each way; flipping the flag twice
  // between frames could go unseen.
  void backgroundAndBack() {
    game.setApplicationPause(true);
    game.runFor(0.1f, kFrame);
    game.setApplicationPause(false);
    game.runFor(0.1f, kFrame);
  }
};

TEST_F(AdsInScenes, AnInterstitialComesBetweenTheMenuAndTheRideUntilItsCloseButton) {
  // The second of waiting lets the menu's interstitial load; pressed earlier, the button might
  // find no ad to show.
  loadAndWait(kMenuScene, 1);
  ASSERT_TRUE(Interstial::shared(game)._interstitialAd);
  click("Jogar sozinho");
  EXPECT_EQ(game.scenes().current(), kMenuScene) << "the ad comes first";
  ASSERT_NE(button(Surface::kCloseButtonName), nullptr);
  // The ad covers the menu: its buttons under it take no press.
  ui().click(*ui().find<Button>("Jogar sozinho"));
  // Gives a press that wrongly got through time to change the scene, so that the next check means
  // something.
  game.runFor(0.1f, kFrame);
  EXPECT_EQ(game.scenes().current(), kMenuScene);
  click(Surface::kLinkButtonName);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(game.scenes().current(), kMenuScene) << "following the link leaves the ad up";

  click(Surface::kCloseButtonName);
  EXPECT_EQ(button(Surface::kCloseButtonName), nullptr);
  EXPECT_EQ(game.scenes().current(), kPlayScene);
  EXPECT_EQ(read(prefsOf(game), kMode), kModeSolo);
  // Reports each error logged at any point of the run, so the test also fails on trouble that did
  // not change the screen.
  for (const std::string& error : game.log().capturedErrors()) ADD_FAILURE() << error;
}

/// A way into a ride from the "Jogar online" panel: what the player types, then the button.
struct OnlineStart {
  const char* button;
  // Pairs of input field name and text. The text "free port" is a marker replaced while the test
  // runs: these values are built when the tests are registered, and a port picked then could be
  // taken by the time it is used.
  std::vector<std::pair<const char*, std::string>> typed;
  int mode;
};

// GoogleTest finds this overload by the argument's type and uses it in its messages in place of a
// dump of the struct's bytes.
void PrintTo(const OnlineStart& start, std::ostream* out) { *out << start.button; }

/// "Entrar por codigo" -> "Entrarporcodigo".
std::string testName(const testing::TestParamInfo<OnlineStart>& start) {
  // GoogleTest rejects spaces in parameter names, so only letters and digits are kept. The cast
  // matters because isalnum is undefined for negative char values.
  std::string name;
  for (const char* c = start.param.button; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

struct AdsBeforeOnlineRides : AdsInScenes, testing::WithParamInterface<OnlineStart> {};

TEST_P(AdsBeforeOnlineRides, TheInterstitialComesBetweenThePanelAndTheRide) {
  loadAndWait(kMenuScene, 1);
  ASSERT_TRUE(Interstial::shared(game)._interstitialAd) << "an ad is held when the player leaves the menu";
  click("Jogar online");
  for (const auto& [field, text] : GetParam().typed) {
    InputField* input = ui().find<InputField>(field);
    ASSERT_NE(input, nullptr) << field;
    input->setText(text == "free port" ? std::to_string(test::freeUdpPort()) : text);
  }
  click(GetParam().button);
  EXPECT_EQ(game.scenes().current(), kMenuScene) << "the ad comes first";
  ASSERT_NE(button(Surface::kCloseButtonName), nullptr);
  // Read while the ad is still up, which proves that the panel stored the mode itself and not the
  // step after the ad.
  EXPECT_EQ(read(prefsOf(game), kMode), GetParam().mode) << "the session is chosen before the ad";
  // The play scene's session would start on its first frame: the test ends before it.
  ui().click(*button(Surface::kCloseButtonName));
  game.frame(kFrame);
  EXPECT_EQ(game.scenes().current(), kPlayScene);
}

INSTANTIATE_TEST_SUITE_P(
    OnlinePanel, AdsBeforeOnlineRides,
    testing::Values(OnlineStart{"Criar sala", {{"Nome da sala", "sala_1"}}, kModeRelayHost},
                    OnlineStart{"Entrar por codigo", {{"Codigo da sala", "ABC123"}}, kModeRelayClient},
                    OnlineStart{"Conectar", {{"Endereco", "127.0.0.1"}, {"Porta", "free port"}}, kModeDirectClient},
                    OnlineStart{"Hospedar local", {{"Porta", "free port"}}, kModeDirectHost}),
    testName);

TEST_F(AdsInScenes, ALinkThatCannotBeOpenedIsToldOverTheAdForAFewSeconds) {
  // Replaces the fixture's launcher with one that reports failure, as when the system cannot open
  // an address.
  game.context().get<LinkOpener>().launch = [](const std::string&) { return false; };
  loadAndWait(kMenuScene, 1);
  click("Jogar sozinho");
  ASSERT_NE(button(Surface::kLinkButtonName), nullptr);
  click(Surface::kLinkButtonName);
  Text* notice = ui().find<Text>("Aviso link/Fundo aviso link/Text");
  ASSERT_NE(notice, nullptr) << "the player is told";
  EXPECT_NE(notice->text.find("Não foi possível abrir o link"), std::string::npos) << notice->text;
  EXPECT_NE(notice->text.find("https://"), std::string::npos) << "with the address: " << notice->text;
  click(Surface::kCloseButtonName);
  EXPECT_EQ(game.scenes().current(), kPlayScene);
  // Looked up again instead of reusing notice, since the scene has changed in between and the old
  // pointer may no longer be valid.
  EXPECT_NE(ui().find<Text>("Aviso link/Fundo aviso link/Text"), nullptr) << "it stays through the scene change";
  // The notice has already been up during the two clicks' 0.1 s runs, so a full period from here
  // is sure to pass its end.
  game.runFor(kLinkFailureNoticeSeconds, kFrame);
  EXPECT_EQ(ui().find<Text>("Aviso link/Fundo aviso link/Text"), nullptr) << "then hides itself";
}

TEST_F(AdsInScenes, EscClosesTheInterstitialAndTheRideStarts) {
  loadAndWait(kMenuScene, 1);
  click("Jogar sozinho");
  ASSERT_NE(button(Surface::kCloseButtonName), nullptr);
  // The key is held for exactly one frame and then released, giving a single press. That press
  // must close the ad only and not also count as a wish to quit.
  game.input().setKey(Key::Escape, true);
  game.frame(kFrame);
  game.input().setKey(Key::Escape, false);
  game.runFor(0.1f, kFrame);
  EXPECT_FALSE(game.quitRequested());
  EXPECT_EQ(button(Surface::kCloseButtonName), nullptr);
  EXPECT_EQ(game.scenes().current(), kPlayScene);
}

TEST_F(AdsInScenes, TheRideScreensBannerLiesUnderTheControlsAndClearOfTheirButtons) {
  loadAndWait(kPlayScene, 1);
  Button* strip = ui().find<Button>(std::string(Surface::kBannerName) + "/Faixa");
  ASSERT_NE(strip, nullptr);
  // Clear of every driving button, in both control modes, on the usual screen shapes.
  const Vec2 screens[] = {{1280, 720}, {1920, 1080}, {1920, 1200}, {2560, 1080}, {1366, 768}};
  for (Vec2 screen : screens) {
    game.input().setScreenSize(screen);
    // Layout follows the new screen size during a frame; rectangles read before it would still
    // belong to the previous size.
    game.frame(kFrame);
    const Rect banner = strip->screenRect();
    EXPECT_GT(banner.width(), 0);
    // Inactive buttons are included because those of the control mode not in use are hidden, and
    // they must be clear of the banner too.
    for (HoldButton* control : game.findAll<HoldButton>(/*includeInactive=*/true)) {
      const Rect overlap = banner.intersect(control->screenRect());
      EXPECT_EQ(overlap.width() * overlap.height(), 0) << control->gameObject().name() << " at " << screen.x;
    }
  }
  // Returns to the first size so that the pointer positions below match the layout they are
  // computed from.
  game.input().setScreenSize({1280, 720});
  game.frame(kFrame);
  const Rect banner = strip->screenRect();
  // Where the steering area and the strip meet, a thumb steers.
  Joystick* stick = ui().find<Joystick>("Joystick");
  ASSERT_NE(stick, nullptr);
  const Rect shared = banner.intersect(stick->screenRect());
  // Without a real overlap the press below would not test which of the two takes it.
  ASSERT_GT(shared.width(), 0);
  // Pressed and released in the shared area: the stick must react, and the strip below must not
  // count it as a click, so no link opens.
  ui().pointerDown(3, shared.center());
  game.frame(kFrame);
  EXPECT_TRUE(stick->active());
  ui().pointerUp(3);
  game.frame(kFrame);
  EXPECT_TRUE(opened.empty());
  // Clear of the steering area, a click on the strip opens its game's page.
  ui().pointerDown(4, {banner.max.x - 20, banner.center().y});
  // The press and the release fall in different frames, as with a real finger, and together make
  // one click.
  game.frame(kFrame);
  ui().pointerUp(4);
  game.runFor(0.1f, kFrame);
  ASSERT_EQ(opened.size(), 1u);
  // rfind with position 0 can match only at the start, so a result of 0 means the address begins
  // with https.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
}

TEST_F(AdsInScenes, AnAdOnTheScreenStaysThroughASceneChangeUntilClosed) {
  loadAndWait(kMenuScene, 1);
  click("Jogar sozinho");
  ASSERT_NE(button(Surface::kCloseButtonName), nullptr);
  // Changes the scene from code, because the ad covers the buttons a player would use.
  game.scenes().load(kLoadingScene);
  game.runFor(0.2f, kFrame);
  ASSERT_EQ(game.scenes().current(), kLoadingScene);
  ASSERT_NE(button(Surface::kCloseButtonName), nullptr);
  click(Surface::kCloseButtonName);
  EXPECT_EQ(button(Surface::kCloseButtonName), nullptr);
  // Closing requests a replacement, which needs time to load before it can be shown.
  game.runFor(1, kFrame);
  EXPECT_TRUE(Interstial::shared(game)._interstitialAd->canShowAd()) << "the close loaded the next ad";
}

TEST_F(AdsInScenes, ComingBackDuringARideShowsNoFullScreenAd) {
  loadAndWait(kMenuScene, 1);
  ASSERT_TRUE(LoadAd::shared(game)._appOpenAd) << "the menu loaded an app-open ad";
  loadAndWait(kPlayScene, 1);
  // An app-open ad was loaded in the menu, so it is the ride that must hold it back here.
  backgroundAndBack();
  EXPECT_EQ(button(Surface::kCloseButtonName), nullptr);
  // The same return in the menu shows it.
  loadAndWait(kMenuScene, 0.2f);
  LoadAd* placement = game.findAll<LoadAd>().front();
  // Asks for an ad explicitly and waits for it, so the check below does not depend on whether the
  // earlier one is still held.
  placement->LoadAppOpenAd();
  game.runFor(1, kFrame);
  backgroundAndBack();
  EXPECT_NE(button(Surface::kCloseButtonName), nullptr);
}

TEST_F(AdsInScenes, TheOptionsAdsButtonAsksAndTheAnswerHolds) {
  // The cases run in order within one game and build on each other: Esc gives no answer, so it
  // must leave the previous one standing, off after "Sem anuncios" and on after "Mostrar
  // anuncios".
  struct Case {
    const char* answer;  // nullptr: back (Esc)
    bool adsOn;
  } cases[] = {{"Sem anuncios", false}, {nullptr, false}, {"Mostrar anuncios", true}, {nullptr, true}};
  for (const Case& c : cases) {
    const std::string what = c.answer ? c.answer : "Esc";
    loadAndWait(kMenuScene, 1);
    EXPECT_EQ(button("Sem anuncios"), nullptr) << "asked only on request";
    click("Abrir opcoes");
    click("Privacidade de anuncios");
    EXPECT_EQ(game.scenes().current(), kLoadingScene);
    // The button leads through the loading scene, and the question appears once the menu is back,
    // so the wait has to cover that whole trip.
    game.runFor(2.5f, kFrame);
    ASSERT_EQ(game.scenes().current(), kMenuScene);
    if (c.answer) {
      click(c.answer);
    } else {
      game.input().setKey(Key::Escape, true);
      game.frame(kFrame);
      game.input().setKey(Key::Escape, false);
      game.runFor(0.1f, kFrame);
      EXPECT_FALSE(game.quitRequested());
    }
    // The fallback of -1 matches neither expected value, so a setting that was never stored fails
    // the check instead of passing as off.
    EXPECT_EQ(prefsOf(game).getInt(ads::kAdsOnPref, -1), c.adsOn ? 1 : 0) << what;
    // The request must be used up by the answer or by Esc; left set, it would raise the question
    // again on the next visit to the menu.
    EXPECT_EQ(read(prefsOf(game), kAdsSettingsRequest), 0) << what;
    EXPECT_EQ(ads::adsKitOf(game).settings().adsOn, c.adsOn) << what;
    EXPECT_EQ(button("Sem anuncios"), nullptr) << what;
    click("Jogar sozinho");
    // The interstitial the menu holds is shown only when ads are on.
    EXPECT_EQ(button(Surface::kCloseButtonName) != nullptr, c.adsOn) << what;
    // With ads off there is nothing to close, and the menu's button must already have led straight
    // to the ride.
    if (c.adsOn) click(Surface::kCloseButtonName);
    EXPECT_EQ(game.scenes().current(), kPlayScene) << what;
    // Leaves time for the banner to load, so that its absence with ads off is a real result and
    // not just an early look.
    game.runFor(1, kFrame);
    EXPECT_EQ(ui().find<Button>(std::string(Surface::kBannerName) + "/Faixa") != nullptr, c.adsOn) << what;
  }
}

}  // namespace
}  // namespace rl

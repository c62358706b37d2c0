// The four placements and RagdollAd over a headless kit: when each loads,
// what it holds across scenes, what showing does, the app-open ad's 4-hour
// window, the banner's renewal on focus changes, and the interstitial break
// between two screens.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "game/ads/banner.h"
#include "game/ads/catalogue_house_ads.h"
#include "game/ads/interstial.h"
#include "game/ads/interstitial_break.h"
#include "game/ads/load_ad.h"
#include "game/ads/ragdoll_ad.h"
#include "game/ads/rewarded.h"
#include "tests/ads/ads_world.h"

namespace rl {
namespace {

using std::chrono::hours;

// Tests drive the game by frames and then look at three things: the ad surface, the captured log,
// and the state a placement type shares through T::shared(game). That shared state belongs to the
// game, not to the placement's object, and outlives the object. Tests that loop over cases
// therefore assign {} to it, or an ad held in one round would be found in the next.
struct Placements : test::AdsWorld {
  // Makes a new game object on every call, so two calls give two placements on separate objects.
  // The reference is good until that object is destroyed.
  template <class T>
  T& place(const char* name = "Anuncios") {
    return game.create(name).addComponent<T>();
  }
  // Counts whole lines that match exactly, since the capture began or was last cleared; each
  // comparison adds 0 or 1.
  int count(const std::string& line) {
    int n = 0;
    for (const std::string& l : game.log().captured()) n += l == line;
    return n;
  }
};

TEST_F(Placements, TheAppOpenAdIsOfferedForFourHoursAfterItLoaded) {
  // The wall clock moves only when the test moves it, so the ad's age on return is exactly
  // hoursLater. The pair 3 and 4 pins the limit: at four hours sharp the ad is already too old.
  struct Case {
    int hoursLater;
    bool shown;
  } cases[] = {{0, true}, {3, true}, {4, false}, {5, false}};
  for (const Case& c : cases) {
    // Drops the ad the previous round may have left, so that this round's placement has to load
    // its own.
    LoadAd::shared(game) = {};
    LoadAd& placement = place<LoadAd>();
    settle();
    ASSERT_TRUE(LoadAd::shared(game)._appOpenAd) << c.hoursLater;
    EXPECT_TRUE(loggedStartingWith("loaded ad, response: "));
    wallClock += hours(c.hoursLater);
    // Going to the background must show nothing by itself; the ad belongs to the way back.
    game.setApplicationPause(true);
    frames(2);
    EXPECT_EQ(surface->fullScreen(), nullptr) << c.hoursLater;
    game.setApplicationPause(false);
    frames(2);
    EXPECT_EQ(surface->fullScreen() != nullptr, c.shown) << c.hoursLater;
    EXPECT_TRUE(logged("App State changed to : Foreground"));
    // Takes the ad off the screen in the rounds that showed one, or the next round would begin
    // with it still there.
    surface->pressClose();
    frames();
    game.destroy(placement.gameObject());
    frames();
  }
}

TEST_F(Placements, ComingBackWithNoAppOpenAdShowsNothingAndLogsOnlyTheChange) {
  // Installed before the placement exists, so its request goes to this kit, which fills none.
  install({.fillRate = 0});
  place<LoadAd>();
  settle();
  EXPECT_TRUE(loggedStartingWith("AdLoad failed, error: "));
  // Leaves out the lines of the load, so the comparison below covers just the pause and the
  // return.
  game.log().clearCaptured();
  game.setApplicationPause(true);
  frames(2);
  game.setApplicationPause(false);
  frames(2);
  EXPECT_EQ(surface->fullScreen(), nullptr);
  // Comparing the whole list makes an extra line, such as a complaint about the absent ad, fail
  // the test too.
  EXPECT_EQ(game.log().captured(),
            (std::vector<std::string>{"App State changed to : Background", "App State changed to : Foreground"}));
}

TEST_F(Placements, TheInterstitialLoadsOncePerRunWhateverAnotherStartFinds) {
  struct Case {
    const char* what;
    float fillRate;
  } cases[] = {{"an ad is held", 1}, {"the first load failed", 0}};
  for (const Case& c : cases) {
    Interstial::shared(game) = {};
    install({.fillRate = c.fillRate});
    game.log().clearCaptured();
    GameObject& first = game.create("Menu");
    first.addComponent<Interstial>();
    settle();
    // Null in the second round. The last check then says that nothing was loaded later either.
    const auto held = Interstial::shared(game)._interstitialAd;
    EXPECT_EQ(held != nullptr, c.fillRate > 0) << c.what;
    // The scene is left and another placement starts, as when the menu is loaded again.
    game.destroy(first);
    place<Interstial>();
    settle();
    // The log was cleared before the first placement, so one line covers both starts: neither a
    // held ad nor a failed load makes the second start ask again.
    EXPECT_EQ(count("Loading the interstitial ad."), 1) << c.what;
    EXPECT_EQ(Interstial::shared(game)._interstitialAd, held) << c.what;
  }
}

TEST_F(Placements, ClosingOrFailingToShowLoadsTheNextInterstitial) {
  // At 0 the show succeeds and ends with the close; at 1 it fails. Both ends must lead to a new
  // load.
  for (float showFailureRate : {0.f, 1.f}) {
    Interstial::shared(game) = {};
    install({.showFailureRate = showFailureRate});
    Interstial& placement = place<Interstial>();
    int closed = 0, failed = 0;
    placement.OnAdFullScreenContentClosed.addListener([&closed] { ++closed; });
    placement.OnAdFullScreenContentFailed.addListener([&failed](const ads::AdError&) { ++failed; });
    settle();
    const auto first = Interstial::shared(game)._interstitialAd;
    placement.ShowInterstitialAd();
    frames();
    surface->pressClose();
    frames();
    EXPECT_EQ(closed, showFailureRate == 0 ? 1 : 0);
    EXPECT_EQ(failed, showFailureRate == 0 ? 0 : 1);
    // The new request takes 0.2 s to be answered and settle() runs 0.3 s, which leaves time for
    // delivery.
    settle();
    const auto next = Interstial::shared(game)._interstitialAd;
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_TRUE(next->canShowAd());
    // The listeners refer to closed and failed, which end with this round, so their placement has
    // to go before then.
    game.destroy(placement.gameObject());
    frames();
  }
}

TEST_F(Placements, AnInterstitialNotReadyOrOnTheEditorShowsNothing) {
  Interstial& early = place<Interstial>();
  // Called before a single frame has run, so no load can have been answered.
  early.ShowInterstitialAd();
  frames();
  EXPECT_EQ(surface->fullScreen(), nullptr);
  EXPECT_TRUE(logged("Interstitial ad is not ready yet."));

  // A fresh run: no kit answering the first placement's request, nothing held.
  game.destroy(early.gameObject());
  install({});
  Interstial::shared(game) = {};
  game.log().clearCaptured();
  Interstial& editor = place<Interstial>();
  // Set before the first frame, in time to stop the load as well as the show.
  editor.isOnEditor = true;
  settle();
  editor.ShowInterstitialAd();
  frames();
  EXPECT_EQ(surface->fullScreen(), nullptr);
  EXPECT_EQ(Interstial::shared(game)._interstitialAd, nullptr);
  EXPECT_FALSE(logged("Loading the interstitial ad."));
  // On the editor the call ends without even the not-ready message that the first half expects.
  EXPECT_FALSE(logged("Interstitial ad is not ready yet."));
}

TEST_F(Placements, AHeldAdsEventsReachThePlacementThatShowedIt) {
  GameObject& menu = game.create("Menu");
  menu.addComponent<Interstial>();
  settle();
  // The ad was loaded by a placement that is now gone; its events must go to the one that shows
  // it, not to the one that asked for it.
  game.destroy(menu);
  Interstial& later = place<Interstial>("Outra cena");
  std::vector<std::string> events;
  later.OnAdFullScreenContentOpened.addListener([&events] { events.push_back("opened"); });
  later.OnAdFullScreenContentClosed.addListener([&events] { events.push_back("closed"); });
  frames();
  later.ShowInterstitialAd();
  frames();
  surface->pressClose();
  frames();
  // Equality checks the order and also that neither event arrives twice.
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(Placements, TheRewardedAdShowsOnlyOnceLoadedAndItsRewardIsOnlyLogged) {
  Rewarded& placement = place<Rewarded>();
  // One frame is 1/60 s of a 0.2 s latency, so the ad is still on its way and the show is refused.
  frames();
  EXPECT_FALSE(placement.ShowRewardedAd());
  settle();
  EXPECT_TRUE(placement.ShowRewardedAd());
  frames();
  surface->pressClose();
  frames();
  EXPECT_TRUE(logged("Rewarded ad rewarded the user. Type: Recompensa, amount: 1."));
  // Nothing loads the next one by itself.
  settle();
  // Unlike the interstitial, which loads again after a close, the count stays at one and a second
  // show is refused.
  EXPECT_EQ(count("Loading the rewarded ad."), 1);
  EXPECT_FALSE(placement.ShowRewardedAd());
}

TEST_F(Placements, AFailedRewardedLoadIsRaisedAndNotRetried) {
  install({.loadFailureRate = 1});
  Rewarded& placement = place<Rewarded>();
  std::optional<ads::AdError> failure;
  placement.OnAdFailedToLoad.addListener([&failure](const ads::AdError& e) { failure = e; });
  settle();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ads::AdErrorCode::LoadFailed);
  EXPECT_TRUE(loggedStartingWith("Rewarded ad failed to load an ad with error : "));
  // Two seconds is ten times the latency, so a retry would have left a second loading line.
  game.runFor(2, kFrame);
  EXPECT_EQ(count("Loading the rewarded ad."), 1);
}

TEST_F(Placements, ComingBackToTheGameReplacesTheBanner) {
  Banner& banner = place<Banner>();
  banner.bannerPosition = ads::AdPosition::Bottom;
  settle();
  ASSERT_EQ(surface->banners().size(), 1u);
  const ads::SurfaceId before = surface->banners().begin()->first;
  EXPECT_EQ(surface->banners().begin()->second.position, ads::AdPosition::Bottom);
  // No frame runs between or after the two changes, so the checks that follow see what the calls
  // do at once.
  game.setApplicationFocus(false);
  game.setApplicationFocus(true);
  EXPECT_EQ(count("Destroying banner ad"), 2);
  // The count includes the load at the start: one then, and two more over the pair of focus
  // changes.
  EXPECT_EQ(count("Loading Banner Ad"), 3);
  // The old banner leaves the surface immediately, while the new one waits for its load.
  EXPECT_TRUE(surface->banners().empty());
  settle();
  // Though two loads were asked for since, a single banner may remain.
  ASSERT_EQ(surface->banners().size(), 1u);
  EXPECT_NE(surface->banners().begin()->first, before);
  EXPECT_EQ(banner.view()->surfaceId(), surface->banners().begin()->first);
  game.destroy(banner.gameObject());
  frames();
  EXPECT_TRUE(surface->banners().empty());
}

TEST_F(Placements, RagdollAdStartsOverAtItsLimitAndTakesTheRewardedBesideIt) {
  GameObject& object = game.create("Ragdoll");
  Rewarded& rewarded = object.addComponent<Rewarded>();
  RagdollAd& counter = object.addComponent<RagdollAd>();
  // Two falls stay below the limit of 3 and are kept; the third reaches it, and the count returns
  // to 0 within a frame.
  counter.Limit = 3;
  counter.amountFall = 2;
  frames();
  EXPECT_EQ(counter.rewarded(), &rewarded);
  EXPECT_EQ(counter.amountFall, 2);
  counter.amountFall = 3;
  frames();
  EXPECT_EQ(counter.amountFall, 0);
}

TEST_F(Placements, TheInterstitialBreakGoesOnOnlyOnceTheAdIsOver) {
  struct Case {
    const char* what;
    float fillRate, showFailureRate;
    bool waitsForTheClose;
  } cases[] = {
      {"an ad to show", 1, 0, true},
      {"no ad: at once", 0, 0, false},
      {"a show that fails", 1, 1, false},
  };
  for (const Case& c : cases) {
    Interstial::shared(game) = {};
    install({.fillRate = c.fillRate, .showFailureRate = c.showFailureRate});
    Interstial& placement = place<Interstial>();
    settle();
    // A counter rather than a flag, so going on twice is caught. In the rounds without an ad on
    // screen, the later pressClose() must leave it at 1.
    int wentOn = 0;
    afterInterstitial(game, [&wentOn] { ++wentOn; });
    frames();
    EXPECT_EQ(wentOn, c.waitsForTheClose ? 0 : 1) << c.what;
    EXPECT_EQ(surface->fullScreen() != nullptr, c.waitsForTheClose) << c.what;
    surface->pressClose();
    frames(2);
    EXPECT_EQ(wentOn, 1) << c.what;
    game.destroy(placement.gameObject());
    frames();
  }
}

TEST(CatalogueHouseAds, EachGameOfTheCatalogueIsAnAdWithAPosterOfItsOwn) {
  Log log("house-ads", false);
  log.setCapture(true);
  log.setEcho(false);
  // The process id keeps test processes running at the same time from sharing one file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("rl_house_ads_" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before it is read.
  std::ofstream(file) << R"({"games":[{"title":"Grau na Quebrada","link":"https://a.example/1"},
                                      {"title":"Perigo","link":"file:///etc/passwd"},
                                      {"title":"Entregador Veloz","link":"http://a.example/2"}]})";
  const std::vector<ads::HouseAd> ads = CatalogueHouseAds::fromFile(file, log)->houseAds();
  // Removed before the checks, so a failed one leaves no file behind, and the second read below
  // finds it missing.
  std::filesystem::remove(file);
  // Three games go in and two come out: the file: link is dropped without an error, so ads[1] is
  // the third entry.
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(ads[0].title, "Grau na Quebrada");
  EXPECT_EQ(ads[1].link, "http://a.example/2");
  ASSERT_TRUE(ads[0].picture && ads[1].picture);
  EXPECT_EQ(ads[0].picture->rgba.size(), static_cast<size_t>(ads[0].picture->width * ads[0].picture->height * 4));
  EXPECT_NE(ads[0].picture->rgba, ads[1].picture->rgba);
  EXPECT_TRUE(log.capturedErrors().empty());

  EXPECT_TRUE(CatalogueHouseAds::fromFile(file, log)->houseAds().empty()) << "the file is gone";
  EXPECT_EQ(log.capturedErrors().size(), 1u);
}

}  // namespace
}  // namespace rl

// The ads kit: what a request is answered with under each setting, when the
// answer comes, the order of every format's events, the ways a show fails,
// banners, links, and the application-state notifier.
#include <cmath>
#include <limits>
#include <optional>

#include "engine/ads/banner_view.h"
#include "engine/ads/full_screen_ad.h"
#include "engine/prefs/preference_store.h"
#include "game/menus/preference_keys.h"
#include "tests/ads/ads_world.h"

namespace rl {
namespace {

using test::AdsWorld;

/// Records every event of an ad as a word.
template <class Ad>
void record(Ad& ad, std::vector<std::string>& events) {
  // Each handler keeps a reference to events, so the vector has to outlive whatever the ad may
  // still raise.
  ad.onAdFullScreenContentOpened = [&events] { events.push_back("opened"); };
  ad.onAdImpressionRecorded = [&events] { events.push_back("impression"); };
  ad.onAdPaid = [&events](ads::AdValue value) { events.push_back("paid " + std::to_string(value.valueMicros)); };
  ad.onAdClicked = [&events] { events.push_back("clicked"); };
  ad.onAdFullScreenContentClosed = [&events] { events.push_back("closed"); };
  // The error is written as the number of its code, so a test can build the expected word from the
  // enum value without matching message text.
  ad.onAdFullScreenContentFailed = [&events](ads::AdError e) {
    events.push_back("failed " + std::to_string(static_cast<int>(e.code)));
  };
}

/// Loads an ad of the format and keeps what came back.
template <class Ad>
struct Loaded {
  std::shared_ptr<Ad> ad;
  std::optional<ads::AdError> error;
  // Tells a request still waiting apart from one answered without an ad; ad is null in both cases.
  bool answered = false;
};
// Returns before the answer has come, so a test must let time pass before it reads the ad. The
// callback shares ownership of the result, which therefore stays valid even if the caller drops it
// first.
template <class Ad>
std::shared_ptr<Loaded<Ad>> load(ads::AdsKit& kit) {
  auto result = std::make_shared<Loaded<Ad>>();
  Ad::load(kit, "unit", ads::AdRequest{}, [result](std::shared_ptr<Ad> ad, std::optional<ads::AdError> error) {
    *result = {std::move(ad), error, true};
  });
  return result;
}

struct AdsKit : AdsWorld {};

// The link is pressed before the close button, which is why "clicked" precedes "closed" in both
// lists. The rewarded format differs only in its reward, which must arrive before the ad reports
// that it closed.
TEST_F(AdsKit, EveryFullScreenFormatRaisesItsEventsInOrder) {
  kit().setEventsOnMainThread(true);
  const std::vector<std::string> plain{"opened", "impression", "paid 0", "clicked", "closed"};
  const std::vector<std::string> rewarded{"opened", "impression", "paid 0", "clicked", "reward Recompensa 1", "closed"};
  struct Case {
    const char* format;
    std::function<void(std::vector<std::string>&)> loadAndShow;
    // A reference to one of the two lists above, which outlive the table.
    const std::vector<std::string>& expected;
  } cases[] = {
      {"interstitial",
       [&](std::vector<std::string>& events) {
         // The test's own handle to the ad ends with this lambda, yet the events must still arrive
         // while the ad is on the screen and after it closes.
         auto loaded = load<ads::InterstitialAd>(kit());
         settle();
         record(*loaded->ad, events);
         loaded->ad->show();
       },
       plain},
      {"app-open",
       [&](std::vector<std::string>& events) {
         auto loaded = load<ads::AppOpenAd>(kit());
         settle();
         record(*loaded->ad, events);
         loaded->ad->show();
       },
       plain},
      {"rewarded",
       [&](std::vector<std::string>& events) {
         auto loaded = load<ads::RewardedAd>(kit());
         settle();
         record(*loaded->ad, events);
         loaded->ad->show([&events](ads::Reward r) {
           events.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
         });
       },
       rewarded},
  };
  for (const Case& c : cases) {
    std::vector<std::string> events;
    // The fixture collects addresses across the whole test; clearing them lets the check for
    // exactly one opened link apply to each format by itself.
    opened.clear();
    c.loadAndShow(events);
    ASSERT_NE(surface->fullScreen(), nullptr) << c.format;
    // Events go through the task queue here, so frames have to run before the recorded words can
    // be compared.
    frames();
    EXPECT_TRUE(surface->pressLink()) << c.format;
    frames();
    EXPECT_TRUE(surface->pressClose()) << c.format;
    // The screen must be free as soon as pressClose returns, before another frame runs; only the
    // events may come later.
    EXPECT_EQ(surface->fullScreen(), nullptr) << c.format;
    frames();
    EXPECT_EQ(events, c.expected) << c.format;
    EXPECT_EQ(opened.size(), 1u) << c.format;
  }
}

TEST_F(AdsKit, AnswersEachRequestAsItsSettingsSay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The rates are set to 0 or 1 so that chance cannot change an outcome. With fillRate 0 and
  // loadFailureRate 1 together, either could refuse the request, and LoadFailed shows which is
  // decided first.
  struct Case {
    const char* what;
    ads::AdsSettings settings;
    bool emptyCatalogue;
    std::optional<ads::AdErrorCode> error;  // none: an ad
  } cases[] = {
      {"the defaults fill every request", {}, false, std::nullopt},
      {"ads switched off", {.adsOn = false}, false, ads::AdErrorCode::NoFill},
      {"no fill at a fill rate of 0", {.fillRate = 0}, false, ads::AdErrorCode::NoFill},
      {"every load fails", {.loadFailureRate = 1}, false, ads::AdErrorCode::LoadFailed},
      {"a failed load comes before the fill", {.fillRate = 0, .loadFailureRate = 1}, false,
       ads::AdErrorCode::LoadFailed},
      {"an empty catalogue fills nothing", {}, true, ads::AdErrorCode::NoFill},
      {"a fill rate that is not a number reads as the default", {.fillRate = nan}, false, std::nullopt},
  };
  // Kept as a copy because the empty-catalogue case overwrites the list, and the case after it
  // needs the ads back.
  const std::vector<ads::HouseAd> catalogue = houseAds->ads;
  for (const Case& c : cases) {
    houseAds->ads = c.emptyCatalogue ? std::vector<ads::HouseAd>{} : catalogue;
    // Both cases that get an ad expect the first title, so taking turns has to start over with
    // each install rather than carry on from the case before.
    install(c.settings).setEventsOnMainThread(true);
    auto loaded = load<ads::InterstitialAd>(kit());
    settle();
    // Checked first because a request that was never answered also has a null ad and would look
    // like a refusal.
    ASSERT_TRUE(loaded->answered) << c.what;
    if (c.error) {
      EXPECT_EQ(loaded->ad, nullptr) << c.what;
      ASSERT_TRUE(loaded->error) << c.what;
      EXPECT_EQ(loaded->error->code, *c.error) << c.what;
    } else {
      ASSERT_NE(loaded->ad, nullptr) << c.what;
      EXPECT_TRUE(loaded->ad->canShowAd()) << c.what;
      EXPECT_EQ(loaded->ad->content().title, "Grau na Quebrada") << c.what;
    }
  }
}

TEST_F(AdsKit, HouseAdsTakeTurns) {
  std::vector<std::string> titles;
  // Three requests against two ads: the third has to wrap around to the first title.
  for (int i = 0; i < 3; ++i) {
    auto loaded = load<ads::InterstitialAd>(kit());
    settle();
    titles.push_back(loaded->ad->content().title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Grau na Quebrada", "Entregador Veloz", "Grau na Quebrada"}));
}

TEST_F(AdsKit, AnAnswerWaitsForTheLatencyAndNeverComesDuringTheRequest) {
  struct Case {
    float latency;
    float notYet;   // seconds after which the answer must still be missing
    float byThen;   // seconds after which it must have come
  } cases[] = {{0.5f, 0.4f, 0.6f}, {2.f, 1.9f, 2.1f}, {0.f, 0.f, 2 * kFrame}};
  // Each latency is bracketed from both sides: for 0.5 s the answer is still missing at 0.4 s and
  // present at 0.6 s. For 0 s the first wait is empty, and the answer has two frames to come.
  for (const Case& c : cases) {
    install({.loadLatencySeconds = c.latency}, /*latencyGiven=*/true).setEventsOnMainThread(true);
    auto loaded = load<ads::InterstitialAd>(kit());
    // Holds even for a latency of 0: load must return before its callback runs, so a caller can
    // finish its own setup first.
    EXPECT_FALSE(loaded->answered) << c.latency;
    game.runFor(c.notYet, kFrame);
    EXPECT_FALSE(loaded->answered) << c.latency;
    // Time adds up over the two runs, so only the difference is run here, for example 0.6 - 0.4 =
    // 0.2 s.
    game.runFor(c.byThen - c.notYet, kFrame);
    EXPECT_TRUE(loaded->answered) << c.latency;
  }
}

TEST_F(AdsKit, TheMainThreadSwitchSendsAnswersThroughTheTaskQueue) {
  for (bool onMainThread : {false, true}) {
    install({.loadLatencySeconds = 0}, true).setEventsOnMainThread(onMainThread);
    auto loaded = load<ads::InterstitialAd>(kit());
    // Steps the kit alone, not the whole game, so the task queue stays untouched until the drain
    // below. With the switch off the answer comes inside this call; with it on, the answer is only
    // queued.
    kit().frame();
    EXPECT_EQ(loaded->answered, !onMainThread) << onMainThread;
    game.tasks().drain();
    EXPECT_TRUE(loaded->answered) << onMainThread;
  }
}

TEST_F(AdsKit, AShowFailsWhenTheSettingSaysOrTheAdIsSpent) {
  struct Case {
    const char* what;
    float showFailureRate;
    // Runs before the recorder is attached, so events of a show made in here do not end up in the
    // list.
    std::function<void(ads::InterstitialAd&)> before;  // what happens to the ad before the show
    int failure;
  } cases[] = {
      {"the show-failure setting", 1, [](ads::InterstitialAd&) {}, static_cast<int>(ads::AdErrorCode::ShowFailed)},
      {"ads switched off after the load", 0,
       [this](ads::InterstitialAd&) {
         // Starts from the current settings so that only adsOn changes and the rest stays as
         // installed.
         ads::AdsSettings off = kit().settings();
         off.adsOn = false;
         kit().setSettings(off);
       },
       static_cast<int>(ads::AdErrorCode::ShowFailed)},
      {"another full-screen ad on the screen", 0,
       [this](ads::InterstitialAd&) {
         // A different format takes the screen, which shows that the limit of one full-screen ad
         // holds across formats.
         auto other = load<ads::AppOpenAd>(kit());
         settle();
         other->ad->show();
       },
       static_cast<int>(ads::AdErrorCode::ShowFailed)},
      {"a destroyed ad", 0, [](ads::InterstitialAd& ad) { ad.destroy(); },
       static_cast<int>(ads::AdErrorCode::Destroyed)},
      {"an ad already shown", 0,
       [this](ads::InterstitialAd& ad) {
         ad.show();
         surface->pressClose();
         frames();
       },
       static_cast<int>(ads::AdErrorCode::AlreadyShown)},
  };
  for (const Case& c : cases) {
    install({.showFailureRate = c.showFailureRate}).setEventsOnMainThread(true);
    auto loaded = load<ads::InterstitialAd>(kit());
    settle();
    c.before(*loaded->ad);
    std::vector<std::string> events;
    record(*loaded->ad, events);
    // The show-failure rate is the one cause that cannot be seen beforehand: the ad still claims
    // to be showable and fails only in show. In the other cases canShowAd must already say no.
    EXPECT_EQ(loaded->ad->canShowAd(), c.showFailureRate > 0) << c.what;
    // Null in most cases, but the other ad in the occupied-screen case; comparing before with
    // after fits both.
    const ads::HouseAd* up = surface->fullScreen();
    loaded->ad->show();
    frames();
    EXPECT_EQ(surface->fullScreen(), up) << c.what << ": nothing new on the screen";
    // Takes down the other ad where there is one. The result is ignored because in the remaining
    // cases nothing is up.
    surface->pressClose();
    EXPECT_EQ(events, (std::vector<std::string>{"failed " + std::to_string(c.failure)})) << c.what;
    // A failed show uses the ad up, even when it was showable a moment before.
    EXPECT_FALSE(loaded->ad->canShowAd()) << c.what;
  }
}

TEST_F(AdsKit, ABannerShowsItsAdUntilDestroyedAndReloadsInPlace) {
  kit().setEventsOnMainThread(true);
  auto banner = std::make_shared<ads::BannerView>(kit(), "unit", ads::AdSize::banner(), ads::AdPosition::Top);
  int loads = 0, clicks = 0;
  banner->onBannerAdLoaded = [&loads] { ++loads; };
  banner->onAdClicked = [&clicks] { ++clicks; };
  banner->loadAd({});
  // The banner may not appear during loadAd itself, only once its answer has come.
  EXPECT_TRUE(surface->banners().empty());
  settle();
  ASSERT_EQ(surface->banners().size(), 1u);
  const auto& shown = surface->banners().at(banner->surfaceId());
  EXPECT_EQ(shown.position, ads::AdPosition::Top);
  EXPECT_EQ(shown.size.width, 320);
  EXPECT_EQ(shown.ad.title, "Grau na Quebrada");

  // A second load on the same view must replace the ad under the same surface id, not add another
  // banner. The title moves on to the next ad in turn, and the loaded event fires again.
  banner->loadAd({});
  settle();
  ASSERT_EQ(surface->banners().size(), 1u);
  EXPECT_EQ(surface->banners().at(banner->surfaceId()).ad.title, "Entregador Veloz");
  EXPECT_EQ(loads, 2);

  EXPECT_TRUE(surface->pressBanner(banner->surfaceId()));
  frames();
  EXPECT_EQ(clicks, 1);
  // The address belongs to the second ad, so a press follows what is shown now and not what was
  // loaded first.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://a.example/entregas"}));

  banner->destroy();
  EXPECT_TRUE(surface->banners().empty());
  // Destroying is final: a later load on the same view must not bring the banner back.
  banner->loadAd({});
  settle();
  EXPECT_TRUE(surface->banners().empty());
}

TEST_F(AdsKit, ABannerGoneBeforeItsAnswerShowsNothingAndAFailedOneReportsIt) {
  install({.fillRate = 0}).setEventsOnMainThread(true);
  auto failing = std::make_shared<ads::BannerView>(kit(), "unit", ads::AdSize::banner(), ads::AdPosition::Bottom);
  std::optional<ads::AdError> failure;
  failing->onBannerAdLoadFailed = [&failure](ads::AdError e) { failure = e; };
  failing->loadAd({});
  settle();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ads::AdErrorCode::NoFill);
  EXPECT_TRUE(surface->banners().empty());

  install({});
  auto gone = std::make_shared<ads::BannerView>(kit(), "unit", ads::AdSize::banner(), ads::AdPosition::Bottom);
  gone->loadAd({});
  // Drops the test's handle while the request is still pending. The settle that follows gives the
  // answer time to come; without it the empty surface would prove nothing.
  gone.reset();
  settle();
  EXPECT_TRUE(surface->banners().empty());
}

TEST_F(AdsKit, AnAdsLinkOpensOnlyWhenItIsAWebAddress) {
  // Replaces the whole catalogue, so this entry is the only one the load can return.
  houseAds->ads = {{"Perigo", "file:///etc/passwd", nullptr}};
  auto loaded = load<ads::InterstitialAd>(kit());
  settle();
  loaded->ad->show();
  surface->pressLink();
  frames();
  EXPECT_TRUE(opened.empty());
  // A refused link has to leave an error in the log rather than vanish silently.
  EXPECT_FALSE(game.log().capturedErrors().empty());
}

TEST_F(AdsKit, TheApplicationStateNotifierReportsEachChange) {
  std::vector<ads::AppState> states;
  kit().appStateChanged.addListener([&states](ads::AppState s) { states.push_back(s); });
  // Lets the kit run in the foreground first: the state it starts in is not a change and must not
  // be reported.
  frames();
  game.setApplicationPause(true);
  // Two frames pass in each state, yet the final list holds one entry per change, so a state that
  // lasts is not reported again.
  frames(2);
  game.setApplicationPause(false);
  frames(2);
  EXPECT_EQ(states, (std::vector<ads::AppState>{ads::AppState::Background, ads::AppState::Foreground}));
}

TEST(AdsSettings, StoredValuesAreClampedAndNonNumbersTakeTheDefaults) {
  PreferenceStore prefs = PreferenceStore::inMemory();
  EXPECT_EQ(ads::adsSettingsFromPrefs(prefs).loadLatencySeconds, ads::AdsSettings{}.loadLatencySeconds);
  // Each stored value is wrong in its own way: 2 is cut to 1, -1 is raised to 0, and 1000 falls to
  // the latency maximum. NaN needs separate handling because every ordered comparison with it is
  // false, so a plain clamp could let it through.
  prefs.setInt(ads::kAdsOnPref, 0);
  prefs.setFloat(ads::kFillRatePref, 2);
  prefs.setFloat(ads::kLoadFailurePref, -1);
  prefs.setFloat(ads::kShowFailurePref, std::numeric_limits<float>::quiet_NaN());
  prefs.setFloat(ads::kLatencyPref, 1000);
  const ads::AdsSettings s = ads::adsSettingsFromPrefs(prefs);
  EXPECT_FALSE(s.adsOn);
  EXPECT_EQ(s.fillRate, 1);
  EXPECT_EQ(s.loadFailureRate, 0);
  EXPECT_EQ(s.showFailureRate, 0);
  EXPECT_EQ(s.loadLatencySeconds, ads::kMaxLatencySeconds);
}

// Ties the tool's table to the reader: a default changed in one but not in the other fails here.
TEST(AdsSettings, ThePrefsToolListsEachSettingWithWhatAnEmptyStoreReads) {
  const PreferenceStore empty = PreferenceStore::inMemory();
  const ads::AdsSettings read = ads::adsSettingsFromPrefs(empty);
  const std::vector<PrefEntry> table = preferenceDefaults(1);
  // Returns a pointer into table, or null for a key that is not listed, hence the null checks
  // before each dereference.
  auto valueOf = [&table](const char* key) -> const PrefValue* {
    for (const PrefEntry& e : table)
      if (e.key == key) return &e.value;
    return nullptr;
  };
  ASSERT_NE(valueOf(ads::kAdsOnPref), nullptr);
  // The switch is kept as an int and the rates as floats; std::get throws if the table lists an
  // entry with the other type.
  EXPECT_EQ(std::get<int32_t>(*valueOf(ads::kAdsOnPref)), read.adsOn ? 1 : 0);
  const std::pair<const char*, float> rates[] = {{ads::kFillRatePref, read.fillRate},
                                                 {ads::kLoadFailurePref, read.loadFailureRate},
                                                 {ads::kShowFailurePref, read.showFailureRate},
                                                 {ads::kLatencyPref, read.loadLatencySeconds}};
  for (const auto& [key, value] : rates) {
    ASSERT_NE(valueOf(key), nullptr) << key;
    EXPECT_EQ(std::get<float>(*valueOf(key)), value) << key;
  }
}

}  // namespace
}  // namespace rl

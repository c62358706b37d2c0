// The recommended games: the feed's rules, and the panel's data fetched from
// a real HTTP server on loopback — a good feed, a broken one, a slow one, an
// oversized picture, and the cache standing in when the server is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/game.h"
#include "engine/render/png_writer.h"
#include "game/menus/game_catalogue.h"
#include "game/menus/recommended_games.h"
#include "tests/menus/tiny_http_server.h"

namespace rl {
namespace {

using test::TinyHttpServer;

// A feed that cannot be read as a whole yields an empty list, while a bad entry inside a readable
// feed costs only that entry. The row with one bad link and one good link therefore still expects
// one game.
TEST(GameCatalogue, TakesWhatAFeedMayHoldAndNothingElse) {
  struct Case {
    const char* what;
    std::string feed;
    int games;
  } cases[] = {
      {"two good games",
       R"({"games":[{"title":"Grau na Favela","link":"https://a.example/1","picture":"https://a.example/1.png"},
                    {"title":"Corrida de Entrega","link":"http://a.example/2"}]})", 2},
      {"not JSON", "{games: [", 0},
      {"not a feed", R"([1, 2, 3])", 0},
      {"games is not a list", R"({"games": {"title": "x"}})", 0},
      {"a link that is no web address is skipped",
       R"({"games":[{"title":"x","link":"file:///etc/passwd"},{"title":"y","link":"https://ok.example"}]})", 1},
      {"an empty title is skipped", R"({"games":[{"title":"","link":"https://ok.example"}]})", 0},
      {"deep brackets are dropped", R"({"games":[{"title":"x","link":"https://ok.example","more":[[[[[[[]]]]]]]}]})" , 1},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(static_cast<int>(parseCatalogue(c.feed, error).size()), c.games) << c.what;
  }
  // Twenty entries with titles of 80 letters exceed both limits at once. The expected outcome is a
  // cut list with cut titles, not a refused feed.
  std::string many = R"({"games":[)";
  // The comma goes before each entry except the first, and the closing brackets are added only in
  // the call to parseCatalogue.
  for (int i = 0; i < 20; ++i) many += std::string(i ? "," : "") + R"({"title":")" + std::string(80, 'a') +
                                       R"(","link":"https://ok.example/)" + std::to_string(i) + "\"}";
  std::string error;
  auto games = parseCatalogue(many + "]}", error);
  // This must stop the test on failure, because the next line reads the first game.
  ASSERT_EQ(static_cast<int>(games.size()), kMaxGames);
  EXPECT_EQ(games[0].title.size(), static_cast<size_t>(kMaxTitleLength));
}

// The string is only a container for bytes, the form in which the test server takes its response
// bodies. Each of the four channels is filled with 200.
std::string pngOf(int width, int height) {
  PixelImage image{width, height, 4, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 200)};
  std::vector<uint8_t> bytes = encodePNG(image);
  return std::string(bytes.begin(), bytes.end());
}

// The process id and the test name in the folder keep test runs going on side by side from sharing
// a cache. The clock is not simulated, because the fetches and their timeout run in real time.
struct CatalogueWorld : testing::Test {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rl_catalogue_" + std::to_string(::getpid()) + "_" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
  Game game{GameConfig{.simulatedClock = false, .logToFile = false}};

  // The bundled feed holds one game without a picture, and its title tells the tests when the
  // panel is showing the bundle. The log is captured so that a test can search its lines
  // afterwards.
  CatalogueWorld() {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "bundled.json") << R"({"games":[{"title":"Jogo da caixa","link":"https://box.example"}]})";
    game.log().setCapture(true);
    game.log().setEcho(false);
  }
  ~CatalogueWorld() override { std::filesystem::remove_all(folder); }

  // No frame runs in here, so the fields are set before the panel's first frame. The timeout of
  // 400 ms fits well inside the two seconds that runUntil waits.
  RecommendedGames& start(const std::string& feedUrl) {
    RecommendedGames& r = game.create("Recomendados").addComponent<RecommendedGames>();
    r.feedUrl = feedUrl;
    r.bundledFeed = folder / "bundled.json";
    r.cacheFolder = folder / "cache";
    r.timeout = std::chrono::milliseconds(400);
    return r;
  }
  /// Frames on the real clock until `done` or two seconds.
  template <class F>
  bool runUntil(F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < until) game.frame(0.01f);
    // The condition is asked once more, so one that came true in the very last frame still counts.
    return done();
  }
  static bool allPictures(const RecommendedGames& r) {
    for (const auto& e : r.entries())
      if (!e.picture) return false;
    // An empty list counts as not ready. Otherwise runUntil could return before its first frame,
    // when no entries exist yet.
    return !r.entries().empty();
  }
};

TEST_F(CatalogueWorld, AGoodFeedReplacesTheBundledOneWithItsPictures) {
  // The pictures have a server of their own because the feed's text must contain their addresses,
  // which are known only once that server exists.
  TinyHttpServer server({{"/pic.png", {200, pngOf(64, 48)}}, {"/big.png", {200, pngOf(600, 10)}}});
  TinyHttpServer feeds({{"/feed.json",
                         {200, R"({"games":[{"title":"Grau","link":"https://g.example","picture":")" +
                                   server.url("/pic.png") + R"("},{"title":"Enorme","link":"https://e.example","picture":")" +
                                   server.url("/big.png") + R"("}]})"}}});
  RecommendedGames& r = start(feeds.url("/feed.json"));
  game.frame(0.01f);
  ASSERT_EQ(r.entries().size(), 1u);
  EXPECT_EQ(r.entries()[0].game.title, "Jogo da caixa") << "the bundled catalogue first";

  // Both conditions are needed: two entries show that the fetched feed has replaced the bundled
  // one, and allPictures shows that each has its picture or the placeholder.
  ASSERT_TRUE(runUntil([&] { return r.entries().size() == 2 && allPictures(r); }));
  EXPECT_EQ(r.entries()[0].game.title, "Grau");
  EXPECT_EQ(r.entries()[0].picture->width, 64);
  EXPECT_EQ(r.entries()[1].picture, RecommendedGames::placeholder()) << "600 pixels wide is over the limit";
}

TEST_F(CatalogueWorld, BrokenSlowAndMissingFeedsKeepWhatIsShown) {
  // Three ways to fail: a successful status with cut-off JSON, a reply held back as slow, and a
  // status of 500.
  TinyHttpServer server({{"/broken.json", {200, "{\"games\": [tru"}}, {"/slow.json", {200, "", true}},
                         {"/gone.json", {500, "{}"}}});
  for (const char* path : {"/broken.json", "/slow.json", "/gone.json"}) {
    RecommendedGames& r = start(server.url(path));
    ASSERT_TRUE(runUntil([&] { return allPictures(r); })) << path;
    ASSERT_EQ(r.entries().size(), 1u) << path;
    EXPECT_EQ(r.entries()[0].game.title, "Jogo da caixa") << path;
    EXPECT_EQ(r.entries()[0].picture, RecommendedGames::placeholder()) << path << ": no picture in the bundle";
    // The panel is destroyed and a frame is run before the next path starts a new one, so two
    // panels do not overlap.
    game.destroy(r.gameObject());
    game.frame(0.01f);
  }
}

TEST_F(CatalogueWorld, TheCacheStandsInWhenTheServerIsGone) {
  // The address outlives the inner block because the second panel has to ask for the same one,
  // while the server ends with the block.
  std::string feedUrl;
  {
    TinyHttpServer feeds({{"/feed.json", {200, R"({"games":[{"title":"Guardado","link":"https://k.example"}]})"}}});
    feedUrl = feeds.url("/feed.json");
    RecommendedGames& r = start(feedUrl);
    // The title is checked as well as the count, since the bundled feed also shows exactly one
    // entry.
    ASSERT_TRUE(runUntil([&] { return r.entries().size() == 1 && r.entries()[0].game.title == "Guardado"; }));
    game.destroy(r.gameObject());
    game.frame(0.01f);
  }
  RecommendedGames& again = start(feedUrl);  // nothing listens there any more
  game.frame(0.01f);
  // After a single frame the cached game is already there, so the cache goes before the bundled
  // feed, which would have shown "Jogo da caixa".
  ASSERT_EQ(again.entries().size(), 1u);
  EXPECT_EQ(again.entries()[0].game.title, "Guardado") << "the last good feed, from the cache";
}

TEST_F(CatalogueWorld, AMenuLeftWhileFetchingIsNeverTouched) {
  TinyHttpServer server({{"/slow.json", {200, "", true}}});
  RecommendedGames& r = start(server.url("/slow.json"));
  // This frame lets the panel begin its work before it is destroyed, so the fetch can still be
  // open when its owner goes.
  game.frame(0.01f);
  game.destroy(r.gameObject());
  game.frame(0.01f);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the timeout passes
  // The wait of 500 ms outlasts the 400 ms timeout, and these frames then give a late result the
  // chance to be delivered. A callback that still ran for the panel would leave its "did not
  // arrive" line in the captured log.
  for (int i = 0; i < 5; ++i) game.frame(0.01f);
  for (const std::string& line : game.log().captured())
    EXPECT_EQ(line.find("did not arrive"), std::string::npos) << "a callback reached the destroyed panel: " << line;
}

}  // namespace
}  // namespace rl

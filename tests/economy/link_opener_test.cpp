// Only web addresses reach the desktop's opener, whole and as one argument.
#include "engine/core/link_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game.h"

namespace rl {
namespace {

// Each case checks both the result of open and whether the launcher was called. The upper-case
// scheme is accepted, and the address still has to arrive exactly as it was given.
TEST(LinkOpener, OpensWebAddressesAndRefusesTheRest) {
  struct Case {
    const char* address;
    bool opened;
  } cases[] = {
      {"https://example.com/jogo?id=1&x=2", true},
      {"HTTP://example.com", true},
      {"http://example.com/a;rm -rf", false},  // a space: never a command, never an address
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@b.c", false},
      {"example.com", false},
      {"", false},
      {"https://example.com/\nsecond-line", false},
      {"ftp://example.com", false},
  };
  Game game(GameConfig{.logToFile = false});
  game.log().setCapture(true);
  game.log().setEcho(false);
  LinkOpener& opener = game.context().get<LinkOpener>();
  std::vector<std::string> launched;
  // Replaces the real launcher, so the test opens no browser and can see what would have been
  // passed on.
  opener.launch = [&](const std::string& a) {
    launched.push_back(a);
    return true;
  };
  for (const Case& c : cases) {
    // The list is kept across cases, so each one is judged by its growth: one entry when accepted,
    // none when refused.
    size_t before = launched.size();
    EXPECT_EQ(opener.open(c.address, game.log()), c.opened) << c.address;
    EXPECT_EQ(launched.size() - before, c.opened ? 1u : 0u) << c.address;
    if (c.opened) EXPECT_EQ(launched.back(), c.address);
  }
  // Scheme and characters are acceptable here, which leaves the length of 3008 characters as the
  // reason for refusal.
  EXPECT_FALSE(opener.open(std::string(3000, 'a').insert(0, "https://"), game.log())) << "too long";
}

TEST(LinkOpener, SaysWhenTheDesktopCannotOpen) {
  Game game(GameConfig{.logToFile = false});
  game.log().setCapture(true);
  game.log().setEcho(false);
  LinkOpener& opener = game.context().get<LinkOpener>();
  bool launches = false;
  // Captured by reference, so setting launches to true further down makes the same launcher
  // succeed.
  opener.launch = [&launches](const std::string&) { return launches; };
  std::vector<std::string> failed;
  opener.onLaunchFailed = [&failed](const std::string& address) { failed.push_back(address); };
  // A valid address whose launch fails: open returns false, one error is logged and the callback
  // receives the address.
  EXPECT_FALSE(opener.open("https://example.com", game.log()));
  EXPECT_EQ(game.log().capturedErrors().size(), 1u);
  EXPECT_EQ(failed, std::vector<std::string>{"https://example.com"}) << "the player is told";
  // Returns false as well, but for a refused address; the final count of one shows that the
  // callback stayed silent.
  EXPECT_FALSE(opener.open("file:///etc/passwd", game.log()));
  launches = true;
  EXPECT_TRUE(opener.open("https://example.com/2", game.log()));
  EXPECT_EQ(failed.size(), 1u) << "a refused address is no failure of the desktop, an opened one none at all";
}

}  // namespace
}  // namespace rl

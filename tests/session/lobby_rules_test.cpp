// The lobby browser's rules: which typed names may name a lobby (read from
// the input's display label, with its U+200B end marker), how versions are
// compared, which fill band a row shows, and what another player's text
// becomes before it is shown.
#include <gtest/gtest.h>

#include <string>

#include "game/session/lobby_name_rule.h"
#include "game/session/lobby_ping.h"
#include "game/session/players_indicator.h"
#include "game/session/shown_text.h"
#include "game/session/version_check.h"

namespace rl::test {
namespace {

std::string label(const std::string& typed) { return typed + std::string(kInputEndMarker); }

struct NameCase {
  std::string label;
  bool accepted;
};

TEST(LobbyNameRule, FollowsTheTableOfCases) {
  const NameCase cases[] = {
      {label("a"), true},                   // one character and the marker: two code units
      {label(""), false},                   // only the marker: too short
      {label("Moto_1"), true},              // the underscore (95) lies inside 48 ... 122
      {label("moto 1"), false},             // the space
      {label("motoção"), false},            // ç and ã
      {label("abcdefghijk"), true},         // 12 code units with the marker
      {label("abcdefghijkl"), false},       // 13 code units, the last one the marker
      {"ab", true},                         // a label without the marker is examined to its end
      {label("Z{"), false},                 // 123 lies above z
      {label("0z"), true},                  // both ends of the range
      {label("/a"), false},                 // 47 lies below 0
  };
  for (const NameCase& c : cases) EXPECT_EQ(lobbyNameAccepted(c.label), c.accepted) << c.label;
}

TEST(LobbyNameRule, ACharacterWhoseLowByteIsElevenEndsTheExaminationLikeTheMarker) {
  // U+010B (ċ) has the low byte 11: whatever follows it is not examined.
  EXPECT_TRUE(lobbyNameAccepted("ab\u010B !"));
  // A character outside the BMP counts two code units (a surrogate pair).
  EXPECT_FALSE(lobbyNameAccepted(label("abcdefghij\U0001F600")));
}

struct VersionCase {
  std::string game, lobby;
  bool newerListed;
};

TEST(VersionCheck, TheOutdatedNoticeComparesTheDigitsWithTheirDotsRemoved) {
  const VersionCase cases[] = {
      {"1.9", "1.10", true},      // 19 < 110
      {"1.3.0", "1.2.10", true},  // 130 < 1210, by the digit rule
      {"1.10", "1.9", false},
      {"1.2", "1.2", false},
      {"dev", "9.9", false},      // "dev" on either side turns the check off
      {"1.0", "DeV", false},
      {"1.0", "1.x", false},      // not digits and dots: no comparison
      {"", "1.0", false},
      {"1.0", "99999999999999999999", false},  // beyond any integer the game reads
  };
  for (const VersionCase& c : cases)
    EXPECT_EQ(newerVersionListed(c.game, c.lobby), c.newerListed) << c.game << " vs " << c.lobby;
}

TEST(VersionCheck, JoiningNeedsTheExactSameText) {
  EXPECT_TRUE(sameVersion("0.1.0", "0.1.0"));
  EXPECT_FALSE(sameVersion("0.1.0", "0.1"));
  EXPECT_FALSE(sameVersion("0.1.0", "dev"));
  EXPECT_TRUE(sameVersion("dev", "dev"));
  EXPECT_FALSE(sameVersion("dev", "DEV"));
}

TEST(FillBands, TheLastMatchingBandWinsAndNoMatchLeavesThePicture) {
  const auto low = std::make_shared<const Sprite>(Sprite{"low"});
  const auto high = std::make_shared<const Sprite>(Sprite{"high"});
  const std::vector<PlayersIndicator> bands{{0, 0.5f, low}, {0.5f, 1, high}};
  EXPECT_EQ(bandFor(bands, 2.f / 4)->img, high);  // both ends are inclusive: the second band wins
  EXPECT_EQ(bandFor(bands, 1.f / 4)->img, low);
  EXPECT_EQ(bandFor(bands, 1.f)->img, high);
  EXPECT_EQ(bandFor(bands, 1.5f), nullptr);
  EXPECT_EQ(bandFor(bands, 2.f / 0.f), nullptr);  // a lobby with no maximum matches nothing
  EXPECT_EQ(bandFor({}, 0.5f), nullptr);
}

TEST(ShownText, DropsControlCharactersStopsAtMalformedBytesAndCutsAtWholeCharacters) {
  EXPECT_EQ(shownText("Praia\n\tdo Sol", 32), "Praiado Sol");
  EXPECT_EQ(shownText("ok\xC3", 32), "ok");
  EXPECT_EQ(shownText("ab\xFF" "cd", 32), "ab");
  EXPECT_EQ(shownText("ãçé", 2), "ãç");
  EXPECT_EQ(shownText("é", 32), "é");
}

TEST(RelayNodeText, OnlyAShortNumericAddressAndAPortInRangeAreRead) {
  struct Case {
    std::string text;
    std::optional<std::string> host;
    uint16_t port;
  } cases[] = {
      {relayNodeText("127.0.0.1", 4000), "127.0.0.1", 4000},
      {relayNodeText("::1", 4000), "::1", 4000},
      {"[fe80::1]:65535", "fe80::1", 65535},
      {"127.0.0.1:0", std::nullopt, 0},
      {"127.0.0.1:65536", std::nullopt, 0},
      {"127.0.0.1:", std::nullopt, 0},
      {"127.0.0.1:+80", std::nullopt, 0},
      {":80", std::nullopt, 0},
      {"relay.example.com:80", std::nullopt, 0},
      {"10.0.0.1 :80", std::nullopt, 0},
      {std::string(kMaxRelayNodeText, '1') + ":80", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const std::optional<RelayNodeAddress> read = relayNodeFromText(c.text);
    ASSERT_EQ(read.has_value(), c.host.has_value()) << c.text;
    if (!read) continue;
    EXPECT_EQ(read->host, *c.host) << c.text;
    EXPECT_EQ(read->port, c.port) << c.text;
  }
  EXPECT_EQ(pingText(0.0424), "42 ms");
  EXPECT_EQ(pingText(0.0001), "1 ms");
}

}  // namespace
}  // namespace rl::test

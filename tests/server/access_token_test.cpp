// Access tokens: what a service accepts and what it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "server/auth/access_token.h"

namespace rl::auth {
namespace {

// Issuer and verifier both read this fixed time, so expiry depends on arithmetic alone and not on
// when the test runs.
constexpr int64_t kNow = 1'800'000'000;

// The issuer signs with the whole key while the verifier is given just the public half. Members
// are built in the order they are declared, so key has to stay above the two that use it.
struct TokenFixture : ::testing::Test {
  SigningKey key = SigningKey::generate();
  TokenIssuer issuer{key, [] { return kNow; }};
  TokenVerifier verifier{key.publicKey(), [] { return kNow; }};
};

// Takes the token by value, so the caller's good token stays as it was.
std::string flipLastByteOfClaims(std::string token) {
  // The claims are the middle part; changing one of their characters must break the signature.
  const size_t dot = token.rfind('.');
  // The last dot stands before the signature, so dot - 2 is the next-to-last character of the
  // claims: in "v1.abcd.sig" the dot is at 7 and the 'c' at 5 changes.
  char& c = token[dot - 2];
  // Two possible replacements make sure the character really changes, even when it was already an
  // 'A'.
  c = c == 'A' ? 'B' : 'A';
  return token;
}

TEST_F(TokenFixture, RefusesEveryKindOfBadToken) {
  const std::string good = issuer.issue("player-1", {"lobby", "relay"}, std::chrono::hours(1));
  const TokenIssuer other{SigningKey::generate(), [] { return kNow; }};
  // Issued at kNow - 7200 with an hour to live, its token ends at kNow - 3600, an hour before the
  // verifier's clock.
  const TokenIssuer past{key, [] { return kNow - 7200; }};
  struct Case {
    const char* what;
    std::string token;
    std::string_view audience;
    std::optional<TokenError> expected;
  };
  const Case cases[] = {
      {"valid for lobby", good, kAudienceLobby, std::nullopt},
      {"valid for relay", good, kAudienceRelay, std::nullopt},
      {"not for sign-in", good, kAudienceSignin, TokenError::WrongAudience},
      {"missing", "", kAudienceLobby, TokenError::Missing},
      {"garbage", "hello", kAudienceLobby, TokenError::Malformed},
      {"no signature", good.substr(0, good.rfind('.')), kAudienceLobby, TokenError::Malformed},
      {"forged by another key", other.issue("player-1", {"lobby"}, std::chrono::hours(1)), kAudienceLobby,
       TokenError::BadSignature},
      {"claims altered", flipLastByteOfClaims(good), kAudienceLobby, TokenError::BadSignature},
      {"expired an hour ago", past.issue("player-1", {"lobby"}, std::chrono::hours(1)), kAudienceLobby,
       TokenError::Expired},
      {"refresh token at the lobby", issuer.issue("player-1", {"signin"}, std::chrono::hours(1)), kAudienceLobby,
       TokenError::WrongAudience},
      {"oversized", "v1." + std::string(5000, 'A') + ".AAAA", kAudienceLobby, TokenError::Malformed},
  };
  for (const Case& c : cases) {
    const VerifiedToken result = verifier.verify(c.token, c.audience);
    EXPECT_EQ(result.error, c.expected) << c.what;
    // A refused token must not yield a player id either, even where its claims could be read.
    if (!c.expected) EXPECT_EQ(result.playerId, "player-1") << c.what;
    else EXPECT_TRUE(result.playerId.empty()) << c.what;
  }
}

TEST(SigningKeyFile, IsCreatedPrivateOnFirstStartAndReadBackTheSame) {
  const auto dir = std::filesystem::temp_directory_path() / ("rl-key-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The "nested" directory does not exist yet, so loadOrCreate has to make the missing parents as
  // well as the file.
  const auto file = dir / "nested" / "signing.key";
  const SigningKey first = SigningKey::loadOrCreate(file);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits; what is left must be read and write for the owner and
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  const SigningKey again = SigningKey::loadOrCreate(file);
  EXPECT_EQ(first.publicKey(), again.publicKey());
  EXPECT_EQ(first.derive("cursor"), again.derive("cursor"));
  EXPECT_NE(first.derive("cursor"), first.derive("other"));
  std::filesystem::remove_all(dir);
}

TEST(SigningKeyFile, AFileWithoutAKeyIsRefusedNotReplaced) {
  const auto file = std::filesystem::temp_directory_path() / ("rl-badkey-" + std::to_string(::getpid()));
  { std::ofstream(file) << "not a key\n"; }
  // Making a new key here would invalidate the tokens signed with the old one, so a file that
  // cannot be read as a key must stop the start.
  EXPECT_THROW(SigningKey::loadOrCreate(file), std::runtime_error);
  std::filesystem::remove(file);
}

TEST(SigningKeySeed, MustBeSixtyFourHexDigits) {
  // 64 digits make 32 bytes. The refused seeds fail one rule each: 63 digits is too short, and 'g'
  // has the right length but is no hex digit.
  EXPECT_NO_THROW(SigningKey::fromSeedHex(std::string(64, 'a')));
  EXPECT_THROW(SigningKey::fromSeedHex(std::string(63, 'a')), std::invalid_argument);
  EXPECT_THROW(SigningKey::fromSeedHex(std::string(64, 'g')), std::invalid_argument);
}

}  // namespace
}  // namespace rl::auth

#pragma once
// Signed, expiring access tokens.
//
// Form: "v1." + base64url(claims JSON) + "." + base64url(Ed25519 signature of
// everything before the last dot). The claims name the player ("sub"), the
// services the token is good for ("aud": "lobby", "relay", or "signin" for a
// refresh token), when it was issued and when it expires (Unix seconds). A
// service accepts a token only when it names that service, so a refresh token
// opens no lobby and a lobby token refreshes nothing. The player id a service
// acts for is always the token's, never one a request body names.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/auth/signing_key.h"

namespace rl::auth {

inline constexpr std::string_view kAudienceSignin = "signin";
inline constexpr std::string_view kAudienceLobby = "lobby";
inline constexpr std::string_view kAudienceRelay = "relay";

/// Unix time in seconds; tests pass their own.
using UnixClock = std::function<int64_t()>;
int64_t systemUnixSeconds();

/// A player id: 1 to 64 of A-Z a-z 0-9 '-' '_'.
bool validPlayerId(std::string_view id);

class TokenIssuer {
 public:
  explicit TokenIssuer(SigningKey key, UnixClock clock = systemUnixSeconds);
  std::string issue(const std::string& playerId, const std::vector<std::string>& audiences,
                    std::chrono::seconds lifetime) const;

 private:
  SigningKey key_;
  UnixClock clock_;
};

enum class TokenError { Missing, Malformed, BadSignature, Expired, WrongAudience };
/// The message a refused request carries ("access token expired", ...).
std::string_view describe(TokenError error);

struct VerifiedToken {
  std::string playerId;  ///< empty when refused
  std::optional<TokenError> error;
  int64_t expiresAt = 0;
  bool ok() const { return !error; }
};

class TokenVerifier {
 public:
  explicit TokenVerifier(PublicKey key, UnixClock clock = systemUnixSeconds);
  /// Thread-safe.
  VerifiedToken verify(std::string_view token, std::string_view audience) const;

 private:
  PublicKey key_;
  UnixClock clock_;
};

}  // namespace rl::auth

/*
 * Issues and checks signed tokens. TokenIssuer::issue() signs the prefix and encoded claims as
 * text; TokenVerifier::verify() returns the first check that fails as a TokenError, which
 * describe() turns into words. The claims are not parsed until the signature holds. Both classes
 * take the time from a clock function, so the two clocks must agree on Unix seconds.
 */
#include "server/auth/access_token.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace rl::auth {

namespace {
constexpr std::string_view kPrefix = "v1.";
constexpr size_t kMaxTokenBytes = 2048;
}  // namespace

int64_t systemUnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool validPlayerId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

TokenIssuer::TokenIssuer(SigningKey key, UnixClock clock) : key_(std::move(key)), clock_(std::move(clock)) {}

// playerId is not checked here: one that fails validPlayerId() is not refused at this point, but
// verify() turns its token down as Malformed.
std::string TokenIssuer::issue(const std::string& playerId, const std::vector<std::string>& audiences,
                               std::chrono::seconds lifetime) const {
  const int64_t now = clock_();
  const nlohmann::json claims{{"sub", playerId}, {"aud", audiences}, {"iat", now}, {"exp", now + lifetime.count()}};
  // The encoded text is what gets signed, so the order of the JSON keys does not matter to the
  // verifier.
  const std::string signedPart = std::string(kPrefix) + base64UrlEncode(claims.dump());
  return signedPart + "." + base64UrlEncode(key_.sign(signedPart));
}

std::string_view describe(TokenError error) {
  switch (error) {
    case TokenError::Missing: return "missing access token";
    case TokenError::Malformed: return "malformed access token";
    case TokenError::BadSignature: return "access token signature is not valid";
    case TokenError::Expired: return "access token expired";
    case TokenError::WrongAudience: return "access token is not valid for this service";
  }
  // Reached only by a value outside the enumerators.
  return "access token refused";
}

TokenVerifier::TokenVerifier(PublicKey key, UnixClock clock) : key_(key), clock_(std::move(clock)) {}

VerifiedToken TokenVerifier::verify(std::string_view token, std::string_view audience) const {
  auto refuse = [](TokenError e) { return VerifiedToken{{}, e, 0}; };
  if (token.empty()) return refuse(TokenError::Missing);
  // The size limit comes before any decoding, so it bounds the work spent on an unverified token;
  // exactly 2048 bytes still pass.
  if (token.size() > kMaxTokenBytes || token.substr(0, kPrefix.size()) != kPrefix) return refuse(TokenError::Malformed);
  const size_t dot = token.rfind('.');
  // With "v1.abc" the last dot is the prefix's own at index 2, below 3, so there is no signature
  // part.
  if (dot < kPrefix.size()) return refuse(TokenError::Malformed);
  const std::string_view signedPart = token.substr(0, dot);
  std::string signature, payload;
  if (!base64UrlDecode(token.substr(dot + 1), signature) ||
      !base64UrlDecode(signedPart.substr(kPrefix.size()), payload))
    return refuse(TokenError::Malformed);
  if (!verifySignature(key_, signedPart, signature)) return refuse(TokenError::BadSignature);

  // Signed by us: the claims are ours, but still checked for shape.
  const nlohmann::json claims = nlohmann::json::parse(payload, nullptr, false);
  // Bad JSON does not throw: parse() returns a discarded value, which is no object.
  if (!claims.is_object() || !claims.contains("sub") || !claims["sub"].is_string() || !claims.contains("exp") ||
      !claims["exp"].is_number_integer() || !claims.contains("aud") || !claims["aud"].is_array())
    return refuse(TokenError::Malformed);
  const std::string playerId = claims["sub"].get<std::string>();
  if (!validPlayerId(playerId)) return refuse(TokenError::Malformed);
  const int64_t expiresAt = claims["exp"].get<int64_t>();
  // The second named by exp is already too late: issued at 1000 for 60 s, a token passes at 1059
  // and is refused at 1060.
  if (clock_() >= expiresAt) return refuse(TokenError::Expired);
  const auto& audiences = claims["aud"];
  const bool forUs = std::any_of(audiences.begin(), audiences.end(),
                                 [&](const nlohmann::json& a) { return a.is_string() && a.get<std::string>() == audience; });
  if (!forUs) return refuse(TokenError::WrongAudience);
  return VerifiedToken{playerId, std::nullopt, expiresAt};
}

}  // namespace rl::auth

/*
 * Makes and checks the continuation tokens of lobby listings. encode() writes "c1." and the
 * base64url of "createdAt:id", then a dot and the base64url of a MAC over that part, a '|' and the
 * query text. decode() recomputes the MAC from the presented text and the caller's query before it
 * parses the payload, so both calls need the same query text.
 */
#include "server/lobby/continuation_token.h"

#include <charconv>

#include <sodium.h>

namespace rl::lobby {

namespace {
constexpr std::string_view kPrefix = "c1.";
}

std::string ContinuationTokens::mac(std::string_view message) const {
  std::string out(crypto_auth_BYTES, '\0');
  crypto_auth(reinterpret_cast<uint8_t*>(out.data()), reinterpret_cast<const uint8_t*>(message.data()),
              message.size(), key_.data());
  return out;
}

std::string ContinuationTokens::encode(const QueryPosition& position, std::string_view query) const {
  const std::string payload = std::to_string(position.createdAt) + ":" + position.id;
  const std::string signedPart = std::string(kPrefix) + auth::base64UrlEncode(payload);
  return signedPart + "." + auth::base64UrlEncode(mac(signedPart + "|" + std::string(query)));
}

std::optional<QueryPosition> ContinuationTokens::decode(std::string_view token, std::string_view query) const {
  if (token.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  // The last dot separates the tag. In "c1.abc", which has no tag, it is found at 2, below the
  // prefix length of 3, so the token is refused.
  const size_t dot = token.rfind('.');
  if (dot < kPrefix.size()) return std::nullopt;
  const std::string_view signedPart = token.substr(0, dot);
  std::string tag, payload;
  if (!auth::base64UrlDecode(token.substr(dot + 1), tag) || tag.size() != crypto_auth_BYTES) return std::nullopt;
  const std::string expected = mac(std::string(signedPart) + "|" + std::string(query));
  // A constant-time comparison that reads tag.size() bytes of both strings, hence the length check
  // above.
  if (sodium_memcmp(tag.data(), expected.data(), tag.size()) != 0) return std::nullopt;
  if (!auth::base64UrlDecode(signedPart.substr(kPrefix.size()), payload)) return std::nullopt;
  const size_t colon = payload.find(':');
  if (colon == std::string::npos) return std::nullopt;
  QueryPosition position;
  const auto [end, ec] = std::from_chars(payload.data(), payload.data() + colon, position.createdAt);
  if (ec != std::errc() || end != payload.data() + colon) return std::nullopt;
  position.id = payload.substr(colon + 1);
  return position;
}

}  // namespace rl::lobby

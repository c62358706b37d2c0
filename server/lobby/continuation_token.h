#pragma once
// Continuation tokens of lobby listings.
//
// A token holds the position of the last lobby of a page (creation time and
// id) and the query it belongs to, authenticated with HMAC-SHA-512/256 under
// a key derived from the services' signing key, so every instance sharing
// that key accepts the others' tokens. A token that was altered, or that is
// presented with other filters or another order, is refused. Tokens do not
// expire: a position stays meaningful however long ago it was handed out.
#include <optional>
#include <string>
#include <string_view>

#include "server/auth/signing_key.h"
#include "server/lobby/lobby_query.h"

namespace rl::lobby {

class ContinuationTokens {
 public:
  explicit ContinuationTokens(auth::SymmetricKey key) : key_(key) {}
  std::string encode(const QueryPosition& position, std::string_view query) const;
  /// nullopt when the token was not made by encode() for this query.
  std::optional<QueryPosition> decode(std::string_view token, std::string_view query) const;

 private:
  std::string mac(std::string_view message) const;
  auth::SymmetricKey key_;
};

}  // namespace rl::lobby

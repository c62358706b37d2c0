#pragma once
// Speaking the sign-in and lobby API from tests, as one signed-in player.
#include <string>

#include <nlohmann/json.hpp>

#include "tests/server/blocking_http.h"

namespace rl::test {

using Json = nlohmann::json;

struct ApiReply {
  long status = 0;
  Json body;  ///< null when the body is not JSON
  std::map<std::string, std::string> headers;
  std::string error() const { return body.is_object() && body.contains("error") ? body["error"].get<std::string>() : ""; }
};

class Player {
 public:
  /// Signs in anonymously at `signinUrl`; the lobby calls go to `lobbyUrl`.
  Player(const std::string& signinUrl, const std::string& lobbyUrl);
  /// A player with a token of the test's own making.
  Player(std::string lobbyUrl, std::string playerId, std::string token);

  const std::string& id() const { return id_; }
  const std::string& token() const { return token_; }

  ApiReply call(const std::string& method, const std::string& path, const Json& body = nullptr) const;
  /// Creates a lobby; the reply's body is the record.
  ApiReply create(const std::string& name, int maxPlayers, const Json& data = Json::array()) const;
  ApiReply query(const Json& request) const { return call("POST", "/v1/lobbies/query", request); }
  ApiReply join(const std::string& lobbyId) const { return call("POST", "/v1/lobbies/" + lobbyId + "/join", Json::object()); }

 private:
  std::string lobbyUrl_, id_, token_;
};

/// The game's listing: every lobby, newest first.
Json listingQuery(const Json& continuationToken = nullptr);
/// The data entry's value, or "" when the record has no such entry.
std::string dataValue(const Json& lobby, const std::string& key);

}  // namespace rl::test

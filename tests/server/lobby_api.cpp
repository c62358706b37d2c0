/*
 * Turns a test's sign-in and lobby actions into JSON requests sent with httpRequest. A Player
 * obtains its id and token once, by signing in or from the test, and call() adds the token to each
 * lobby request it makes. The free functions build the listing request and read entries from a
 * lobby record.
 */
#include "tests/server/lobby_api.h"

#include <stdexcept>

namespace rl::test {

Player::Player(const std::string& signinUrl, const std::string& lobbyUrl) : lobbyUrl_(lobbyUrl) {
  const HttpReply reply = httpRequest("POST", signinUrl + "/v1/signin/anonymous", "{}");
  // With exceptions off, text that is not JSON gives a discarded value, which fails the is_object
  // check below.
  const Json body = Json::parse(reply.body, nullptr, false);
  if (reply.status != 200 || !body.is_object()) throw std::runtime_error("sign-in failed: " + reply.body);
  id_ = body["playerId"];
  token_ = body["accessToken"];
}

Player::Player(std::string lobbyUrl, std::string playerId, std::string token)
    : lobbyUrl_(std::move(lobbyUrl)), id_(std::move(playerId)), token_(std::move(token)) {}

ApiReply Player::call(const std::string& method, const std::string& path, const Json& body) const {
  std::vector<std::string> headers;
  if (!token_.empty()) headers.push_back("Authorization: Bearer " + token_);
  // A null body sends nothing, while an empty object is sent as "{}".
  const HttpReply reply = httpRequest(method, lobbyUrl_ + path, body.is_null() ? "" : body.dump(), headers);
  return {reply.status, Json::parse(reply.body, nullptr, false), reply.headers};
}

ApiReply Player::create(const std::string& name, int maxPlayers, const Json& data) const {
  return call("POST", "/v1/lobbies", {{"name", name}, {"maxPlayers", maxPlayers}, {"isPrivate", false}, {"data", data}});
}

Json listingQuery(const Json& continuationToken) {
  // Above -1 includes 0, so full lobbies are listed too.
  Json q{{"filters", Json::array({{{"field", "availableSlots"}, {"op", "gt"}, {"value", "-1"}}})},
         {"order", "created-desc"}};
  if (!continuationToken.is_null()) q["continuationToken"] = continuationToken;
  return q;
}

std::string dataValue(const Json& lobby, const std::string& key) {
  for (const Json& entry : lobby["data"])
    if (entry["key"] == key) return entry["value"];
  return "";
}

}  // namespace rl::test

/*
 * Turns lobby operations into HTTP requests and the JSON answers into typed results. A method
 * builds a path and a body, send() puts the base URL in front and passes them to authorizedCall(),
 * and readAnswer() applies the method's reader. Readers report a bad answer by throwing, which
 * readAnswer() turns into a failed future, so callers handle sign-in, service and parsing failures
 * in one place.
 */
#include "engine/services/lobby_client.h"

#include "engine/services/authorized_call.h"
#include "engine/services/service_error.h"

namespace rl::services {

namespace {

const char* visibilityName(DataVisibility v) { return v == DataVisibility::Member ? "member" : "public"; }

// Status 200 because the service did answer with success; unreachable() is therefore false for
// these errors.
std::exception_ptr malformed(const char* what) {
  return std::make_exception_ptr(ServiceError(200, std::string("the lobby service's answer is malformed: ") + what));
}

LobbyRecord recordOf(const Json& json) {
  auto record = lobbyFromJson(json);
  if (!record) std::rethrow_exception(malformed("not a lobby"));
  return *std::move(record);
}

}  // namespace

LobbyClient::LobbyClient(ServiceHttp& http, SigninClient& signin, std::string lobbyUrl)
    : http_(http), signin_(signin), url_(std::move(lobbyUrl)) {}

Future<Json> LobbyClient::send(std::string method, std::string path, Json body) {
  return authorizedCall(http_, signin_, std::move(method), url_ + path, std::move(body));
}

Future<LobbyRecord> LobbyClient::create(const std::string& name, int maxPlayers, const CreateLobbyOptions& options) {
  Json data = Json::array();
  for (const LobbyDataEntry& d : options.data)
    data.push_back({{"key", d.key}, {"value", d.value}, {"visibility", visibilityName(d.visibility)}});
  Json body{{"name", name}, {"maxPlayers", maxPlayers}, {"isPrivate", options.isPrivate}, {"data", data}};
  return readAnswer<LobbyRecord>(send("POST", "/v1/lobbies", std::move(body)), recordOf);
}

Future<LobbyRecord> LobbyClient::join(const std::string& lobbyId) {
  // An empty object is sent as the body {}, whereas the nullptr other calls pass is a null Json
  // and sends no body.
  return readAnswer<LobbyRecord>(send("POST", "/v1/lobbies/" + pathSegment(lobbyId) + "/join", Json::object()), recordOf);
}

Future<LobbyQueryResponse> LobbyClient::query(const LobbyQueryOptions& options) {
  return readAnswer<LobbyQueryResponse>(send("POST", "/v1/lobbies/query", queryToJson(options)), [](const Json& j) {
    if (!j.is_object() || !j.contains("results") || !j["results"].is_array()) std::rethrow_exception(malformed("no results"));
    LobbyQueryResponse response;
    // One malformed record throws and so fails the whole page; no partial list is returned.
    for (const Json& r : j["results"]) response.results.push_back(recordOf(r));
    // A missing or null token is not an error: the field stays empty, which marks that no further
    // position was given.
    if (j.contains("continuationToken") && j["continuationToken"].is_string())
      response.continuationToken = j["continuationToken"];
    return response;
  });
}

Future<std::vector<std::string>> LobbyClient::joinedLobbies() {
  return readAnswer<std::vector<std::string>>(send("GET", "/v1/players/me/lobbies", nullptr), [](const Json& j) {
    if (!j.is_object() || !j.contains("lobbies") || !j["lobbies"].is_array()) std::rethrow_exception(malformed("no lobbies"));
    std::vector<std::string> ids;
    for (const Json& id : j["lobbies"]) {
      if (!id.is_string()) std::rethrow_exception(malformed("a lobby id is not text"));
      ids.push_back(id);
    }
    return ids;
  });
}

Future<void> LobbyClient::heartbeat(const std::string& lobbyId) {
  // For void results readAnswer() completes without calling the reader, so the lambda just fills
  // the parameter and the answer's content is ignored.
  return readAnswer<void>(send("POST", "/v1/lobbies/" + pathSegment(lobbyId) + "/heartbeat", Json::object()), [](const Json&) {});
}

Future<void> LobbyClient::deleteLobby(const std::string& lobbyId) {
  return readAnswer<void>(send("DELETE", "/v1/lobbies/" + pathSegment(lobbyId), nullptr), [](const Json&) {});
}

Future<void> LobbyClient::removePlayer(const std::string& lobbyId, const std::string& playerId) {
  return readAnswer<void>(send("DELETE", "/v1/lobbies/" + pathSegment(lobbyId) + "/players/" + pathSegment(playerId), nullptr), [](const Json&) {});
}

}  // namespace rl::services

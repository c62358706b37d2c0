#pragma once
// The game's side of the lobby service.
//
// Every call is asynchronous and signed with the player's access token from
// the sign-in client (refreshed when needed); a call made before sign-in
// fails at once. Results complete on the main thread; a failure is a
// ServiceError whose message is the lobby service's own text ("cannot join:
// lobby is full", "cannot join: no lobby with that id", ...).
#include <string>
#include <vector>

#include "engine/core/future.h"
#include "engine/services/lobby_types.h"
#include "engine/services/service_http.h"
#include "engine/services/signin_client.h"

namespace rl::services {

class LobbyClient {
 public:
  LobbyClient(ServiceHttp& http, SigninClient& signin, std::string lobbyUrl);

  /// Creates a lobby hosted by this player; the record includes its member data.
  Future<LobbyRecord> create(const std::string& name, int maxPlayers, const CreateLobbyOptions& options);
  /// Joins by id; the record includes the member data.
  Future<LobbyRecord> join(const std::string& lobbyId);
  /// One page of the public listing.
  Future<LobbyQueryResponse> query(const LobbyQueryOptions& options);
  /// Ids of the lobbies this player belongs to.
  Future<std::vector<std::string>> joinedLobbies();
  Future<void> heartbeat(const std::string& lobbyId);
  Future<void> deleteLobby(const std::string& lobbyId);
  Future<void> removePlayer(const std::string& lobbyId, const std::string& playerId);

 private:
  /// Sends with a valid token; the future completes with the answer's JSON.
  Future<Json> send(std::string method, std::string path, Json body);

  ServiceHttp& http_;
  SigninClient& signin_;
  std::string url_;
};

}  // namespace rl::services

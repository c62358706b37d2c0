#pragma once
// The lobby API's JSON: requests parsed (and bounded), records written.
//
// Every parse function takes a caller's JSON and either returns a request that
// respects the limits or throws http::HttpError 400 naming the field at fault.
// They never trust a type, a length or a count.
//
// Data entries travel as an array, in order:
//   [{"key": "VERSION", "value": "1.0", "visibility": "public"}, ...]
// visibility is "public" (shown in query results) or "member" (only to members).
#include <string>
#include <vector>

#include "server/http/http_types.h"
#include "server/lobby/lobby_query.h"
#include "server/lobby/lobby_record.h"
#include "server/lobby/lobby_settings.h"

namespace rl::lobby {

struct CreateRequest {
  std::string name;
  int maxPlayers = 0;
  bool isPrivate = false;
  std::vector<DataEntry> data;
};

struct QueryRequest {
  std::vector<Filter> filters;
  bool newestFirst = true;
  int count = 0;
  std::string continuationToken;  ///< empty for the first page
};

CreateRequest parseCreateRequest(const http::Json& body, const LobbyLimits& limits);
LobbyChange parseChangeRequest(const http::Json& body, const LobbyLimits& limits);
QueryRequest parseQueryRequest(const http::Json& body, const LobbyLimits& limits);

/// A lobby as `memberView` decides: members see every data entry, everyone
/// else (query results) only the public ones.
http::Json lobbyJson(const Lobby& lobby, bool memberView);

/// A stable text of the filters and order, bound into continuation tokens.
std::string describeQuery(const std::vector<Filter>& filters, bool newestFirst);

}  // namespace rl::lobby

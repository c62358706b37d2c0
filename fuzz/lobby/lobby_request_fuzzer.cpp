// Fuzzes the lobby service's request readers: whatever bytes a caller sends,
// each reader either returns a request within the limits or refuses it with
// a 400, and a continuation token is either refused or names a position.
//
// The first byte picks the reader; the rest is the request body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/lobby/continuation_token.h"
#include "server/lobby/lobby_json.h"

namespace {

using rl::http::HttpError;
using rl::http::Json;
using namespace rl::lobby;

const LobbyLimits kLimits{};

void require(bool ok) {
  if (!ok) std::abort();
}

void checkData(const std::vector<DataEntry>& data) {
  require(data.size() <= kLimits.maxDataEntries);
  for (const DataEntry& d : data) {
    require(!d.key.empty() && d.key.size() <= kLimits.maxKeyBytes);
    require(d.value.size() <= kLimits.maxValueBytes);
  }
}

void readCreate(const Json& body) {
  const CreateRequest r = parseCreateRequest(body, kLimits);
  require(!r.name.empty() && r.name.size() <= kLimits.maxNameBytes);
  require(r.maxPlayers >= 1 && r.maxPlayers <= kLimits.maxPlayersPerLobby);
  checkData(r.data);
}

void readChange(const Json& body) {
  const LobbyChange c = parseChangeRequest(body, kLimits);
  if (c.name) require(!c.name->empty() && c.name->size() <= kLimits.maxNameBytes);
  if (c.maxPlayers) require(*c.maxPlayers >= 1 && *c.maxPlayers <= kLimits.maxPlayersPerLobby);
  require(c.data.size() <= kLimits.maxDataEntries);
}

void readQuery(const Json& body) {
  const QueryRequest q = parseQueryRequest(body, kLimits);
  require(q.filters.size() <= kLimits.maxFilters);
  require(q.count >= 1 && q.count <= kLimits.maxPageSize);
  require(q.continuationToken.size() <= 512);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 4 == 3) {
    static const ContinuationTokens tokens(rl::auth::SymmetricKey{});
    if (auto position = tokens.decode(body, "desc")) require(tokens.decode(tokens.encode(*position, "desc"), "desc") == position);
    return 0;
  }
  const Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return 0;
  try {
    switch (data[0] % 4) {
      case 0: readCreate(parsed); break;
      case 1: readChange(parsed); break;
      case 2: readQuery(parsed); break;
    }
  } catch (const HttpError& e) {
    require(e.status() == 400);
  }
  return 0;
}

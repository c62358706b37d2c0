/*
 * Serves the lobby HTTP API on top of a store. Each handler starts with caller(), which applies
 * the rate limits and yields the authenticated player; it then parses the body and loads the lobby
 * where it needs them, checks host or member rights where they apply, and only then changes the
 * store. Refusals leave as HttpError. A lobby can vanish between the load and the change, so
 * several handlers check the store's answer again. Heartbeat times drive both the listing cutoff
 * in query() and the deletion cutoff in sweep(), which no route calls.
 */
#include "server/lobby/lobby_service.h"

#include <chrono>
#include <set>

#include <spdlog/spdlog.h>

#include "server/auth/authenticate.h"
#include "server/lobby/lobby_json.h"

namespace rl::lobby {

using http::HttpError;
using http::Json;
using http::Request;
using http::Response;

namespace {
constexpr const char* kNoSuchLobby = "no lobby with that id";
constexpr const char* kCannotJoinMissing = "cannot join: no lobby with that id";
// Brings the settings' seconds to the microseconds of the lobby records.
constexpr int64_t kMicros = 1'000'000;

/// How many data entries the lobby holds once the change is applied.
size_t entriesAfter(const Lobby& lobby, const LobbyChange& change) {
  // A set counts a replaced key once. A lobby holding A and B, changed by a new value for B, a new
  // key C and the removal of A, ends with B and C, so 2. Removing a key the lobby lacks changes
  // nothing.
  std::set<std::string> keys;
  for (const DataEntry& d : lobby.data) keys.insert(d.key);
  for (const auto& d : change.data) {
    if (d.entry) keys.insert(d.key);
    else keys.erase(d.key);
  }
  return keys.size();
}
}  // namespace

// Wall-clock time, because the values are kept in lobby records and compared later, possibly after
// a restart; a steady clock has no fixed epoch to allow that.
int64_t systemMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The two rate limiters are built from settings_, not from the parameter that was moved into it,
// so settings_ has to be declared before them.
LobbyService::LobbyService(LobbyStore& store, const auth::TokenVerifier& tokens, ContinuationTokens continuation,
                           LobbySettings settings, http::Metrics& metrics, std::shared_ptr<spdlog::logger> log,
                           MicrosClock clock)
    : store_(store),
      tokens_(tokens),
      continuation_(continuation),
      settings_(std::move(settings)),
      metrics_(metrics),
      log_(std::move(log)),
      clock_(std::move(clock)),
      perPlayer_(settings_.perPlayer),
      perAddress_(settings_.perAddress) {
  // Both gauges hold a reference to the store and ask it for its counts when they are evaluated,
  // so the store must outlive their use.
  metrics_.gaugeFunction("rl_lobbies", "Lobbies in the store", [&store] { return double(store.counts().lobbies); });
  metrics_.gaugeFunction("rl_lobby_players", "Players over every lobby in the store",
                         [&store] { return double(store.counts().players); });
}

void LobbyService::addRoutes(http::Router& router) {
  router.add("POST", "/v1/lobbies", this, &LobbyService::create);
  router.add("POST", "/v1/lobbies/query", this, &LobbyService::query);
  // The names in braces are the ones handlers pass to request.param(); renaming one here means
  // renaming it there.
  router.add("GET", "/v1/lobbies/{id}", this, &LobbyService::read);
  router.add("PATCH", "/v1/lobbies/{id}", this, &LobbyService::change);
  router.add("DELETE", "/v1/lobbies/{id}", this, &LobbyService::remove);
  router.add("POST", "/v1/lobbies/{id}/join", this, &LobbyService::join);
  router.add("POST", "/v1/lobbies/{id}/heartbeat", this, &LobbyService::heartbeat);
  router.add("DELETE", "/v1/lobbies/{id}/players/{player}", this, &LobbyService::removePlayer);
  router.add("GET", "/v1/players/me/lobbies", this, &LobbyService::lobbiesOfCaller);
}

void LobbyService::count(const char* event) {
  metrics_.counter("rl_lobby_events_total", "Lobby changes, by kind", {{"event", event}}).inc();
}

// The address is charged before authentication, so requests with a bad token count against it too;
// the player can be charged only once known. When take() returns a wait, the request is refused
// and the wait goes along with the 429.
std::string LobbyService::caller(const Request& request) {
  if (auto wait = perAddress_.take(http::addressKey(request.remoteAddress))) throw HttpError(429, "too many requests", wait);
  std::string player = auth::authenticate(request, tokens_, auth::kAudienceLobby);
  if (auto wait = perPlayer_.take(player)) throw HttpError(429, "too many requests", wait);
  return player;
}

// An id of the wrong form gets the same 404 as an unknown one, without a lookup in the store.
// `missing` is the message of that 404.
Lobby LobbyService::lobbyOf(const Request& request, const char* missing) {
  const std::string& id = request.param("id");
  std::optional<Lobby> lobby = validLobbyId(id) ? store_.find(id) : std::nullopt;
  if (!lobby) throw HttpError(404, missing);
  return *std::move(lobby);
}

// `action` is a verb that completes the message, as in "only the host can change the lobby".
void LobbyService::requireHost(const Lobby& lobby, const std::string& player, const char* action) const {
  if (lobby.hostId != player) throw HttpError(403, std::string("only the host can ") + action + " the lobby");
}

Response LobbyService::create(Request& request) {
  const std::string player = caller(request);
  const CreateRequest asked = parseCreateRequest(request.jsonBody(), settings_.limits);
  Lobby lobby;
  lobby.id = newLobbyId();
  lobby.name = asked.name;
  lobby.hostId = player;
  lobby.maxPlayers = asked.maxPlayers;
  lobby.isPrivate = asked.isPrivate;
  // One clock reading serves creation, heartbeat and the host's joining time, so a new lobby
  // starts out as just heard from.
  lobby.createdAt = lobby.heartbeatAt = clock_();
  // The host takes a slot like any member: with maxPlayers 4, a new lobby has 3 available.
  lobby.players = {{player, lobby.createdAt}};
  lobby.data = asked.data;
  // The store judges the limit and reports it as an outcome; the event and the log line come after
  // this check, so a refused lobby leaves neither.
  if (store_.create(lobby, settings_.limits.maxLobbiesPerPlayer) == CreateOutcome::TooManyLobbies)
    throw HttpError(409, "cannot create a lobby: the player is already in " +
                             std::to_string(settings_.limits.maxLobbiesPerPlayer) + " lobbies");
  count("created");
  log_->info("msg=\"lobby created\" lobby={} host={} max_players={}", lobby.id, player, lobby.maxPlayers);
  return Response::json(201, lobbyJson(lobby, /*memberView=*/true));
}

Response LobbyService::query(Request& request) {
  // The player's id is not needed here, but the call still authenticates the request and applies
  // the rate limits.
  caller(request);
  const QueryRequest asked = parseQueryRequest(request.jsonBody(), settings_.limits);
  // encode() and decode() below must get this same text. The count is not part of it, so a client
  // may change the page size between pages.
  const std::string shape = describeQuery(asked.filters, asked.newestFirst);
  LobbyQuery q;
  q.filters = asked.filters;
  q.newestFirst = asked.newestFirst;
  q.count = asked.count;
  // With listedFor at 60 seconds this is 60,000,000 microseconds before now, so a heartbeat 61
  // seconds old falls outside the listing.
  q.heartbeatSince = clock_() - settings_.listedFor.count() * kMicros;
  if (!asked.continuationToken.empty()) {
    q.after = continuation_.decode(asked.continuationToken, shape);
    // Without this refusal an unusable token would leave `after` empty and silently start again at
    // the first page.
    if (!q.after) throw HttpError(400, "continuationToken is not valid for this query");
  }
  const QueryPage page = store_.query(q);
  Json results = Json::array();
  for (const Lobby& lobby : page.lobbies) results.push_back(lobbyJson(lobby, /*memberView=*/false));
  // Stays null only for an empty page. A short page still carries a token, so a client learns that
  // the listing has ended from a page without results.
  Json token = nullptr;
  if (!page.lobbies.empty())
    token = continuation_.encode({page.lobbies.back().createdAt, page.lobbies.back().id}, shape);
  return Response::json(200, {{"results", results}, {"continuationToken", token}});
}

Response LobbyService::read(Request& request) {
  const std::string player = caller(request);
  const Lobby lobby = lobbyOf(request, kNoSuchLobby);
  // The answer includes the entries visible to members only, hence the membership check before it
  // is written.
  if (!lobby.hasMember(player)) throw HttpError(403, "only members can read the lobby");
  return Response::json(200, lobbyJson(lobby, /*memberView=*/true));
}

Response LobbyService::change(Request& request) {
  const std::string player = caller(request);
  const LobbyChange asked = parseChangeRequest(request.jsonBody(), settings_.limits);
  const Lobby lobby = lobbyOf(request, kNoSuchLobby);
  requireHost(lobby, player, "change");
  // The parser bounds only the entries in the request; this bounds what the lobby ends up with. At
  // a limit of 10, a lobby with 9 entries may replace all of them but gain only one.
  if (entriesAfter(lobby, asked) > settings_.limits.maxDataEntries)
    throw HttpError(400, "a lobby holds at most " + std::to_string(settings_.limits.maxDataEntries) +
                             " data entries");
  std::optional<Lobby> after = store_.update(lobby.id, asked);
  // The lobby can be deleted after lobbyOf() has read it; update() then has no record to return.
  if (!after) throw HttpError(404, kNoSuchLobby);
  count("changed");
  return Response::json(200, lobbyJson(*after, /*memberView=*/true));
}

Response LobbyService::remove(Request& request) {
  const std::string player = caller(request);
  const Lobby lobby = lobbyOf(request, kNoSuchLobby);
  requireHost(lobby, player, "delete");
  store_.remove(lobby.id);
  count("deleted");
  log_->info("msg=\"lobby deleted\" lobby={} by=host", lobby.id);
  return Response::noContent();
}

// Does without lobbyOf(): a single store call decides whether the lobby exists, has room and is
// within the player's limit, and the record is read only afterwards, for the answer.
Response LobbyService::join(Request& request) {
  const std::string player = caller(request);
  const std::string& id = request.param("id");
  if (!validLobbyId(id)) throw HttpError(404, kCannotJoinMissing);
  switch (store_.join(id, player, clock_(), settings_.limits.maxLobbiesPerPlayer)) {
    case JoinOutcome::Missing: throw HttpError(404, kCannotJoinMissing);
    case JoinOutcome::Full: count("join_refused_full"); throw HttpError(409, "cannot join: lobby is full");
    case JoinOutcome::TooManyLobbies:
      throw HttpError(409, "cannot join: the player is already in " +
                               std::to_string(settings_.limits.maxLobbiesPerPlayer) + " lobbies");
    case JoinOutcome::Joined: count("joined"); break;
    // Joining again is not an error. The caller gets the lobby as after a first join, but no event
    // is counted.
    case JoinOutcome::AlreadyMember: break;
  }
  std::optional<Lobby> lobby = store_.find(id);
  if (!lobby) throw HttpError(404, kCannotJoinMissing);  // deleted just after the join
  return Response::json(200, lobbyJson(*lobby, /*memberView=*/true));
}

Response LobbyService::heartbeat(Request& request) {
  const std::string player = caller(request);
  const Lobby lobby = lobbyOf(request, kNoSuchLobby);
  // Other members are refused, so they cannot keep a lobby alive through this route.
  requireHost(lobby, player, "heartbeat");
  if (!store_.heartbeat(lobby.id, clock_())) throw HttpError(404, kNoSuchLobby);
  return Response::noContent();
}

Response LobbyService::removePlayer(Request& request) {
  const std::string player = caller(request);
  const std::string& target = request.param("player");
  const Lobby lobby = lobbyOf(request, kNoSuchLobby);
  // Players may remove themselves, and the host may remove anyone.
  if (target != player && lobby.hostId != player) throw HttpError(403, "only the host can remove another player");
  if (!lobby.hasMember(target)) throw HttpError(404, "the player is not in the lobby");
  // Only the host gets this far with itself as the target, because the check above lets other
  // players name only themselves.
  if (target == lobby.hostId) {
    // A lobby does not outlive its host.
    store_.remove(lobby.id);
    count("deleted");
    log_->info("msg=\"lobby deleted\" lobby={} by=host_left", lobby.id);
  } else {
    store_.removePlayer(lobby.id, target);
    // Covers both a player who leaves and one the host removes.
    count("left");
  }
  return Response::noContent();
}

Response LobbyService::lobbiesOfCaller(Request& request) {
  const std::string player = caller(request);
  return Response::json(200, {{"lobbies", store_.lobbiesOf(player)}});
}

// RunningLobby calls this from its own thread while handlers may be running. An exception from the
// store passes through to that thread, which logs it.
int64_t LobbyService::sweep() {
  // With deletedAfter at 300 seconds, the cutoff handed to the store is 300,000,000 microseconds
  // before now.
  const int64_t removed = store_.removeStale(clock_() - settings_.deletedAfter.count() * kMicros);
  if (removed > 0) {
    // Adds the whole number at once, where count() adds one. The metric's name and label have to
    // match those in count() for the kinds to stay in one series family.
    metrics_.counter("rl_lobby_events_total", "Lobby changes, by kind", {{"event", "expired"}}).inc(removed);
    log_->info("msg=\"stale lobbies deleted\" count={}", removed);
  }
  return removed;
}

}  // namespace rl::lobby

/*
 * Turns JSON bodies into bounded requests, and lobby records back into JSON. The parse functions
 * pick members with field() and pass them through checkers that either return a typed value or
 * throw a 400 through refuse(), so a body that fails one check yields no request at all.
 * lobbyJson() writes a record for a member or for an outsider, and describeQuery() gives the text
 * that ties a continuation token to its filters and order.
 */
#include "server/lobby/lobby_json.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace rl::lobby {

using http::HttpError;
using http::Json;

namespace {

// Being [[noreturn]] lets functions such as visibility() end in a refusal without returning a
// value.
[[noreturn]] void refuse(const std::string& message) { throw HttpError(400, message); }

// Gives nullptr for a missing member and for an explicit null alike, so {"name": null} in a change
// leaves the name as it is. The pointer refers into `body` and must not outlive it.
const Json* field(const Json& body, const char* name) {
  auto it = body.find(name);
  return it == body.end() || it->is_null() ? nullptr : &*it;
}

/// Text without control characters, 1..maxBytes bytes (the JSON parser has checked the UTF-8).
std::string boundedText(const Json& value, const std::string& what, size_t maxBytes, bool allowEmpty) {
  if (!value.is_string()) refuse(what + " must be a string");
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() > maxBytes) refuse(what + " is longer than " + std::to_string(maxBytes) + " bytes");
  if (!allowEmpty && text.empty()) refuse(what + " must not be empty");
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // count as below 0x20.
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    refuse(what + " must not hold control characters");
  return text;
}

// Takes a JSON integer or decimal text, with both ends of the range included. For a range of 1 to
// 8, 8 and "8" pass, while 9, "8x", "" and 8.0 are refused.
int64_t integer(const Json& value, const std::string& what, int64_t lo, int64_t hi) {
  int64_t v = 0;
  if (value.is_number_integer()) {
    v = value.get<int64_t>();
  } else if (value.is_string()) {
    // Filter values may come as text ("-1"), as the game's listing sends them.
    const std::string& s = value.get_ref<const std::string&>();
    // from_chars is content with a leading number and reports overflow in ec, so both the error
    // and the end position have to be checked.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) refuse(what + " must be an integer");
  } else {
    refuse(what + " must be an integer");
  }
  if (v < lo || v > hi) refuse(what + " must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return v;
}

bool boolean(const Json& value, const std::string& what) {
  if (!value.is_boolean()) refuse(what + " must be true or false");
  return value.get<bool>();
}

std::string dataKey(const Json& value, const LobbyLimits& limits) {
  std::string key = boundedText(value, "a data key", limits.maxKeyBytes, false);
  // The ranges are spelled out so that the result does not depend on the locale, as isalnum's
  // would.
  const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
  if (!plain) refuse("a data key holds only letters, digits, '_', '-' and '.'");
  return key;
}

Visibility visibility(const Json& value) {
  if (value == "public") return Visibility::Public;
  if (value == "member") return Visibility::Member;
  refuse("a data entry's visibility is \"public\" or \"member\"");
}

const char* visibilityName(Visibility v) { return v == Visibility::Member ? "member" : "public"; }

/// Entries with a value (and, when `allowRemoval`, entries without one, which remove their key).
std::vector<LobbyChange::DataChange> dataChanges(const Json& list, const LobbyLimits& limits, bool allowRemoval) {
  if (!list.is_array()) refuse("data must be an array of entries");
  // Counts the entries of the request, removals included. How many the lobby ends up with is
  // checked separately in LobbyService::change().
  if (list.size() > limits.maxDataEntries)
    refuse("a lobby holds at most " + std::to_string(limits.maxDataEntries) + " data entries");
  std::vector<LobbyChange::DataChange> changes;
  std::set<std::string> keys;
  for (const Json& item : list) {
    if (!item.is_object()) refuse("a data entry must be an object");
    const Json* key = field(item, "key");
    if (!key) refuse("a data entry needs a key");
    LobbyChange::DataChange change{dataKey(*key, limits), std::nullopt};
    // insert().second is false for a key already seen. With at most one change per key, no entry
    // can override another in the same request.
    if (!keys.insert(change.key).second) refuse("data key " + change.key + " is given twice");
    // A null value counts as none, but empty text is a value: {"key": "A", "value": ""} stores an
    // empty A, while {"key": "A"} removes A in a change and is refused in a create.
    const Json* value = field(item, "value");
    if (value) {
      const Json* vis = field(item, "visibility");
      change.entry = DataEntry{change.key, boundedText(*value, "data value " + change.key, limits.maxValueBytes, true),
                               vis ? visibility(*vis) : Visibility::Public};
    } else if (!allowRemoval) {
      refuse("data entry " + change.key + " needs a value");
    }
    changes.push_back(std::move(change));
  }
  return changes;
}

FilterField filterField(const Json& value) {
  if (value == "availableSlots") return FilterField::AvailableSlots;
  if (value == "maxPlayers") return FilterField::MaxPlayers;
  if (value == "players") return FilterField::Players;
  refuse("a filter's field is \"availableSlots\", \"maxPlayers\" or \"players\"");
}

FilterOp filterOp(const Json& value) {
  static const std::pair<const char*, FilterOp> kOps[] = {{"eq", FilterOp::Eq}, {"ne", FilterOp::Ne},
                                                           {"lt", FilterOp::Lt}, {"le", FilterOp::Le},
                                                           {"gt", FilterOp::Gt}, {"ge", FilterOp::Ge}};
  // Compares the JSON value with the text of each name, so a value that is not a string matches
  // none and reaches the refusal.
  for (const auto& [name, op] : kOps)
    if (value == name) return op;
  refuse("a filter's op is one of eq, ne, lt, le, gt, ge");
}

}  // namespace

CreateRequest parseCreateRequest(const Json& body, const LobbyLimits& limits) {
  CreateRequest request;
  const Json* name = field(body, "name");
  if (!name) refuse("name is required");
  request.name = boundedText(*name, "name", limits.maxNameBytes, false);
  const Json* maxPlayers = field(body, "maxPlayers");
  if (!maxPlayers) refuse("maxPlayers is required");
  request.maxPlayers = static_cast<int>(integer(*maxPlayers, "maxPlayers", 1, limits.maxPlayersPerLobby));
  if (const Json* p = field(body, "isPrivate")) request.isPrivate = boolean(*p, "isPrivate");
  // With removal disallowed, dataChanges() returns only changes that carry an entry, which is what
  // makes the dereference valid.
  if (const Json* data = field(body, "data"))
    for (auto& change : dataChanges(*data, limits, /*allowRemoval=*/false)) request.data.push_back(*change.entry);
  return request;
}

// Every member is optional. One left out stays nullopt, or an empty list for data, so a body
// without any of them gives a change that alters nothing rather than an error.
LobbyChange parseChangeRequest(const Json& body, const LobbyLimits& limits) {
  LobbyChange change;
  if (const Json* name = field(body, "name")) change.name = boundedText(*name, "name", limits.maxNameBytes, false);
  if (const Json* m = field(body, "maxPlayers"))
    change.maxPlayers = static_cast<int>(integer(*m, "maxPlayers", 1, limits.maxPlayersPerLobby));
  if (const Json* p = field(body, "isPrivate")) change.isPrivate = boolean(*p, "isPrivate");
  if (const Json* data = field(body, "data")) change.data = dataChanges(*data, limits, /*allowRemoval=*/true);
  return change;
}

QueryRequest parseQueryRequest(const Json& body, const LobbyLimits& limits) {
  QueryRequest request;
  // Set before the body is read, because QueryRequest itself starts with a count of 0.
  request.count = limits.defaultPageSize;
  if (const Json* filters = field(body, "filters")) {
    if (!filters->is_array()) refuse("filters must be an array");
    if (filters->size() > limits.maxFilters)
      refuse("a query takes at most " + std::to_string(limits.maxFilters) + " filters");
    for (const Json& f : *filters) {
      if (!f.is_object() || !field(f, "field") || !field(f, "op") || !field(f, "value"))
        refuse("a filter is {\"field\", \"op\", \"value\"}");
      // operator[] on a const Json requires the key to exist, which the check above has
      // established for all three members.
      request.filters.push_back(
          {filterField(f["field"]), filterOp(f["op"]), integer(f["value"], "a filter's value", -1000000, 1000000)});
    }
  }
  if (const Json* order = field(body, "order")) {
    if (*order == "created-desc") request.newestFirst = true;
    else if (*order == "created-asc") request.newestFirst = false;
    else refuse("order is \"created-desc\" or \"created-asc\"");
  }
  if (const Json* count = field(body, "count"))
    request.count = static_cast<int>(integer(*count, "count", 1, limits.maxPageSize));
  // Empty text is accepted and means the first page, just as an absent token does.
  if (const Json* token = field(body, "continuationToken"))
    request.continuationToken = boundedText(*token, "continuationToken", 512, true);
  return request;
}

// The view decides only which data entries appear; the other members are the same in both. Players
// are written by id alone, without their joining time.
Json lobbyJson(const Lobby& lobby, bool memberView) {
  Json players = Json::array();
  for (const LobbyPlayer& p : lobby.players) players.push_back({{"id", p.id}});
  Json data = Json::array();
  for (const DataEntry& d : lobby.data)
    if (memberView || d.visibility == Visibility::Public)
      data.push_back({{"key", d.key}, {"value", d.value}, {"visibility", visibilityName(d.visibility)}});
  return Json{{"id", lobby.id},
              {"name", lobby.name},
              {"hostId", lobby.hostId},
              {"maxPlayers", lobby.maxPlayers},
              {"availableSlots", lobby.availableSlots()},
              {"isPrivate", lobby.isPrivate},
              {"createdAt", lobby.createdAt},
              {"lastHeartbeatAt", lobby.heartbeatAt},
              {"players", players},
              {"data", data}};
}

// Uses the enumerators' numbers and keeps the filters in the order given. Newest first with
// availableSlots gt 0 and maxPlayers le 8 gives "desc;0,4,0;1,3,8". Listing the same filters the
// other way round gives another text, so a token from one query is refused by the other;
// renumbering the enumerators would likewise invalidate tokens already handed out.
std::string describeQuery(const std::vector<Filter>& filters, bool newestFirst) {
  std::string text = newestFirst ? "desc" : "asc";
  for (const Filter& f : filters)
    text += ";" + std::to_string(static_cast<int>(f.field)) + "," + std::to_string(static_cast<int>(f.op)) + "," +
            std::to_string(f.value);
  return text;
}

}  // namespace rl::lobby

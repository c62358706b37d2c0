#pragma once
// A listing of lobbies: filters, order, page size and the position to resume from.
//
// Results are ordered by creation time and then by id, so every lobby has a
// fixed place in the order. A page resumes strictly after the position of the
// last lobby of the previous page; lobbies created or deleted between pages
// therefore neither repeat nor push others out of the listing (new lobbies
// land before the position when newest come first).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/lobby/lobby_record.h"

namespace rl::lobby {

enum class FilterField { AvailableSlots, MaxPlayers, Players };
enum class FilterOp { Eq, Ne, Lt, Le, Gt, Ge };

struct Filter {
  FilterField field = FilterField::AvailableSlots;
  FilterOp op = FilterOp::Gt;
  int64_t value = 0;
};

/// The position of a lobby in the listing order.
struct QueryPosition {
  int64_t createdAt = 0;
  std::string id;
  bool operator==(const QueryPosition&) const = default;
};

struct LobbyQuery {
  std::vector<Filter> filters;
  bool newestFirst = true;
  int count = 20;
  std::optional<QueryPosition> after;
  /// Only lobbies whose last heartbeat is at or after this time are listed.
  int64_t heartbeatSince = 0;
};

struct QueryPage {
  std::vector<Lobby> lobbies;  ///< complete records; the service hides member data
};

}  // namespace rl::lobby

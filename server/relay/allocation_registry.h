#pragma once
// The relay service's allocations: made for a host, found by a short join code,
// joined by clients. Issues every peer's endpoint data (a connect token bound to
// the player and an expiry, and the key that goes with it).
//
// An allocation lives here from its creation until the relay node ends it (its
// host left or went quiet) or, never bound by its host, until bindTimeout
// passes. Past that, its join code and the allocation itself are unknown, which
// is how a host learns that its relay session is gone.
//
// Allocations are placed in turn on this service's own node and on its peer
// nodes (other relay processes sharing the relay secret). The own node reports
// ends as they happen; a peer node is asked (a status query) whenever an
// allocation past bindTimeout is looked up, and an allocation no lookup has
// confirmed for bindTimeout is forgotten (a host asks for its join code every
// few seconds).
//
// Thread-safe; peer nodes are asked outside the lock.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/relay_endpoint.h"
#include "server/relay/connect_token.h"

namespace rl::relay {

struct NodeAddress {
  std::string host;
  uint16_t port = 0;
};

struct AllocationRegistrySettings {
  /// The most clients one allocation may ask for.
  int maxConnections = 64;
  /// Allocations one player holds at once.
  size_t maxAllocationsPerPlayer = 4;
  /// Allocations the service holds at once.
  size_t maxAllocations = 4096;
  /// An allocation its host has not bound by then is forgotten.
  std::chrono::seconds bindTimeout{60};
  /// Connect tokens bind only within this of being issued.
  std::chrono::seconds tokenLifetime{60};
  /// The node's region, the only one this service offers.
  std::string region = "local";
  /// Where peers reach this service's own relay node.
  std::string publicAddress = "127.0.0.1";
  uint16_t publicPort = 0;
  /// Other nodes this service places allocations on, as peers reach them.
  std::vector<NodeAddress> peerNodes;
};

/// Why a request was refused; `message` is the text the caller sees.
struct RelayRefusal : std::runtime_error {
  enum class Kind { NotFound, Forbidden, Invalid, Limit };
  RelayRefusal(Kind k, const std::string& message) : std::runtime_error(message), kind(k) {}
  Kind kind;
};

struct IssuedAllocation {
  RelayAllocationId id{};
  std::string region;
  RelayEndpoint endpoint;
};

class AllocationRegistry {
 public:
  using UnixClock = std::function<int64_t()>;
  /// Whether this service's own node holds the allocation live (its host is bound).
  using LiveCheck = std::function<bool(const RelayAllocationId&)>;
  /// The same question for a peer node.
  using PeerLiveCheck = std::function<bool(const RelayAllocationId&, const NodeAddress&)>;

  AllocationRegistry(const Key& relaySecret, AllocationRegistrySettings settings, LiveCheck live, UnixClock clock,
                     PeerLiveCheck peerLive = {});

  /// A new allocation for `host`; throws RelayRefusal (Invalid, Limit).
  IssuedAllocation create(const std::string& host, int maxConnections, const std::string& region);
  /// The allocation's join code (the same one each time); throws RelayRefusal
  /// NotFound for an allocation this service does not (or no longer) know,
  /// Forbidden when `player` is not its host.
  std::string joinCode(const RelayAllocationId& allocation, const std::string& player);
  /// A client's endpoint data for the allocation of `code`; throws NotFound.
  IssuedAllocation join(const std::string& code, const std::string& player);
  /// The node ended the allocation.
  void closed(const RelayAllocationId& allocation);

  size_t size() const;
  /// The settings with the node's port filled in once known.
  void setPublicPort(uint16_t port);

 private:
  struct Entry {
    std::string host;
    uint16_t maxClients = 0;
    int64_t createdAt = 0;
    int64_t confirmedAt = 0;  // last time its node said it was live
    size_t node = 0;          // 0 this service's node, i the peer node i - 1
    std::string code;
  };
  using Entries = std::map<RelayAllocationId, Entry>;

  /// Forgets allocations whose host never bound in time, or that no lookup has
  /// confirmed on their peer node for that long. Caller holds the lock.
  void sweep(int64_t now);
  /// Whether the allocation still lives: young enough to await its host, or
  /// live at its node. Asks a peer node without holding the lock; forgets the
  /// allocation when it is gone.
  bool alive(const RelayAllocationId& allocation, std::unique_lock<std::mutex>& lock, int64_t now);
  bool liveAt(const RelayAllocationId& allocation, size_t node) const;
  void forget(Entries::iterator entry);
  IssuedAllocation issue(const RelayAllocationId& id, const Entry& e, Role role, const std::string& player,
                         int64_t now) const;
  std::string newCode() const;

  Key secret_;
  AllocationRegistrySettings settings_;
  LiveCheck live_;
  PeerLiveCheck peerLive_;
  UnixClock clock_;
  size_t nextNode_ = 0;
  mutable std::mutex mutex_;
  Entries entries_;
  std::unordered_map<std::string, RelayAllocationId> byCode_;
};

/// Join codes: kJoinCodeLength letters and digits with the look-alikes left
/// out (no 0/O, 1/I/L), so a code read aloud or typed is hard to get wrong.
inline constexpr size_t kJoinCodeLength = 8;
inline constexpr std::string_view kJoinCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
/// A code as a caller typed it, upper-cased; empty when it cannot be a join code.
std::string normaliseJoinCode(std::string_view typed);

}  // namespace rl::relay

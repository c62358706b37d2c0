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
// Thread-safe.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/net/relay_endpoint.h"
#include "server/relay/connect_token.h"

namespace rl::relay {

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
  /// Where peers reach the relay node.
  std::string publicAddress = "127.0.0.1";
  uint16_t publicPort = 0;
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
  /// Whether the relay node holds the allocation live (its host is bound).
  using LiveCheck = std::function<bool(const RelayAllocationId&)>;

  AllocationRegistry(const Key& relaySecret, AllocationRegistrySettings settings, LiveCheck live, UnixClock clock);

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
    std::string code;
  };
  using Entries = std::map<RelayAllocationId, Entry>;

  /// Forgets allocations whose host never bound in time. Caller holds the lock.
  void sweep(int64_t now);
  /// The entry, if the allocation is still alive. Caller holds the lock.
  Entries::iterator findAlive(const RelayAllocationId& allocation, int64_t now);
  void forget(Entries::iterator entry);
  IssuedAllocation issue(const RelayAllocationId& id, const Entry& e, Role role, const std::string& player,
                         int64_t now) const;
  std::string newCode() const;

  Key secret_;
  AllocationRegistrySettings settings_;
  LiveCheck live_;
  UnixClock clock_;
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

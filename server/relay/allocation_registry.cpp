/*
 * Keeps the table of relay allocations and hands each peer the endpoint and token it connects
 * with. create adds an entry, joinCode gives it a code on first request, and join turns that code
 * back into the entry; create and join both end in issue, which builds the token. Entries leave
 * through forget, reached from closed, from a failed check in alive, or from the sweep that create
 * runs. One mutex guards entries_ and byCode_, which must change together.
 */
#include "server/relay/allocation_registry.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace rl::relay {
namespace {

// An empty region passes, since all_of is true for no characters. The value is only checked:
// create does not store it, and issue answers with settings_.region.
bool validRegion(const std::string& region) {
  return region.size() <= 32 && std::all_of(region.begin(), region.end(), [](unsigned char c) {
           return std::islower(c) || std::isdigit(c) || c == '-';
         });
}

}  // namespace

// "abcd2345" becomes "ABCD2345", while "abcd1234" gives an empty string because 1 is not in the
// alphabet. join looks the empty result up like any code and misses, as newCode makes only codes
// of full length.
std::string normaliseJoinCode(std::string_view typed) {
  if (typed.size() != kJoinCodeLength) return {};
  std::string code;
  for (char c : typed) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (kJoinCodeAlphabet.find(upper) == std::string_view::npos) return {};
    code += upper;
  }
  return code;
}

AllocationRegistry::AllocationRegistry(const Key& relaySecret, AllocationRegistrySettings settings, LiveCheck live,
                                       UnixClock clock, PeerLiveCheck peerLive)
    : secret_(relaySecret),
      settings_(std::move(settings)),
      live_(std::move(live)),
      peerLive_(std::move(peerLive)),
      clock_(std::move(clock)) {
  initCrypto();
}

// Endpoints issued before this call keep the old port.
void AllocationRegistry::setPublicPort(uint16_t port) {
  std::lock_guard lock(mutex_);
  settings_.publicPort = port;
}

IssuedAllocation AllocationRegistry::create(const std::string& host, int maxConnections, const std::string& region) {
  if (maxConnections < 1 || maxConnections > settings_.maxConnections)
    throw RelayRefusal(RelayRefusal::Kind::Invalid,
                       "maxConnections must be between 1 and " + std::to_string(settings_.maxConnections));
  if (!validRegion(region))
    throw RelayRefusal(RelayRefusal::Kind::Invalid, "region must be up to 32 of a-z, 0-9 and '-'");
  std::lock_guard lock(mutex_);
  const int64_t now = clock_();
  // Sweeping first keeps dead allocations from counting against either limit below.
  sweep(now);
  const auto held = std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.second.host == host; });
  if (static_cast<size_t>(held) >= settings_.maxAllocationsPerPlayer)
    throw RelayRefusal(RelayRefusal::Kind::Limit, "too many relay allocations for this player");
  if (entries_.size() >= settings_.maxAllocations) throw RelayRefusal(RelayRefusal::Kind::Limit, "the relay is full");
  RelayAllocationId id = randomAllocationId();
  while (entries_.contains(id)) id = randomAllocationId();
  Entry& e = entries_[id];
  e.host = host;
  e.maxClients = static_cast<uint16_t>(maxConnections);
  e.createdAt = e.confirmedAt = now;
  // With two peer nodes the turns run 0, 1, 2, 0; a refused request throws earlier and uses up no
  // turn.
  e.node = nextNode_++ % (1 + settings_.peerNodes.size());
  return issue(id, e, Role::Host, host, now);
}

std::string AllocationRegistry::joinCode(const RelayAllocationId& allocation, const std::string& player) {
  std::unique_lock lock(mutex_);
  const int64_t now = clock_();
  auto found = entries_.find(allocation);
  // Tested before alive, so a player who is not the host causes no node query. An unknown id skips
  // this and ends as NotFound.
  if (found != entries_.end() && found->second.host != player)
    throw RelayRefusal(RelayRefusal::Kind::Forbidden, "only the allocation's host reads its join code");
  if (!alive(allocation, lock, now)) throw RelayRefusal(RelayRefusal::Kind::NotFound, "relay allocation not found");
  // Looked up anew because alive may have released the lock; when it returns true the lock is held
  // and the entry is present.
  Entry& e = entries_.at(allocation);
  if (e.code.empty()) {
    e.code = newCode();
    byCode_[e.code] = allocation;
  }
  return e.code;
}

IssuedAllocation AllocationRegistry::join(const std::string& code, const std::string& player) {
  std::unique_lock lock(mutex_);
  const int64_t now = clock_();
  auto byCode = byCode_.find(normaliseJoinCode(code));
  // The id is copied because alive may release the lock, and another thread could then erase this
  // byCode_ entry.
  const std::optional<RelayAllocationId> id =
      byCode == byCode_.end() ? std::nullopt : std::optional<RelayAllocationId>(byCode->second);
  if (!id || !alive(*id, lock, now)) throw RelayRefusal(RelayRefusal::Kind::NotFound, "relay join code not found");
  return issue(*id, entries_.at(*id), Role::Client, player, now);
}

void AllocationRegistry::closed(const RelayAllocationId& allocation) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(allocation);
  if (found != entries_.end()) forget(found);
}

size_t AllocationRegistry::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

// With a bindTimeout of 60, an allocation made at 1000 counts as alive unasked up to 1059; from
// 1060 its node decides. The lock must be held on entry and is held again on return.
bool AllocationRegistry::alive(const RelayAllocationId& allocation, std::unique_lock<std::mutex>& lock, int64_t now) {
  auto found = entries_.find(allocation);
  if (found == entries_.end()) return false;
  if (now - found->second.createdAt < settings_.bindTimeout.count()) return true;
  const size_t node = found->second.node;
  lock.unlock();  // a peer node's answer may take a moment; nothing below reads the map
  const bool live = liveAt(allocation, node);
  lock.lock();
  found = entries_.find(allocation);  // it may have gone meanwhile
  if (found == entries_.end()) return false;
  if (!live) {
    forget(found);
    return false;
  }
  found->second.confirmedAt = now;
  return true;
}

// alive calls this without the lock, so it may read only members that stay fixed after
// construction. Without a peerLive_ callback a peer's allocation counts as gone.
bool AllocationRegistry::liveAt(const RelayAllocationId& allocation, size_t node) const {
  if (node == 0) return live_(allocation);
  return peerLive_ && node <= settings_.peerNodes.size() && peerLive_(allocation, settings_.peerNodes[node - 1]);
}

// live_ runs here under the lock, so it must not call back into the registry: the mutex is not
// recursive.
void AllocationRegistry::sweep(int64_t now) {
  const int64_t timeout = settings_.bindTimeout.count();
  for (auto e = entries_.begin(); e != entries_.end();) {
    auto next = std::next(e);
    const Entry& entry = e->second;
    // The own node is asked (cheaply); a peer node's allocation goes once nothing confirmed it for a while.
    const bool stale = entry.node == 0 ? now - entry.createdAt >= timeout && !live_(e->first)
                                       : now - entry.confirmedAt >= timeout;
    if (stale) forget(e);
    e = next;
  }
}

void AllocationRegistry::forget(Entries::iterator entry) {
  // The code goes first, because its only other copy is in the entry erased next.
  if (!entry->second.code.empty()) byCode_.erase(entry->second.code);
  entries_.erase(entry);
}

IssuedAllocation AllocationRegistry::issue(const RelayAllocationId& id, const Entry& e, Role role,
                                           const std::string& player, int64_t now) const {
  ConnectClaims claims;
  claims.allocationId = id;
  claims.role = role;
  claims.maxClients = e.maxClients;
  claims.expiresAt = static_cast<uint64_t>(now + settings_.tokenLifetime.count());
  claims.playerId = player;
  IssuedToken token = issueToken(secret_, claims);
  IssuedAllocation out;
  out.id = id;
  out.region = settings_.region;
  const bool own = e.node == 0 || e.node > settings_.peerNodes.size();
  out.endpoint.address = own ? settings_.publicAddress : settings_.peerNodes[e.node - 1].host;
  out.endpoint.port = own ? settings_.publicPort : settings_.peerNodes[e.node - 1].port;
  out.endpoint.allocationId = id;
  out.endpoint.key = token.peerKey;
  out.endpoint.connectData = std::move(token.token);
  out.endpoint.isHost = role == Role::Host;
  return out;
}

std::string AllocationRegistry::newCode() const {
  std::string code;
  do {
    code.clear();
    for (size_t i = 0; i < kJoinCodeLength; ++i)
      code += kJoinCodeAlphabet[randombytes_uniform(static_cast<uint32_t>(kJoinCodeAlphabet.size()))];
  } while (byCode_.contains(code));
  return code;
}

}  // namespace rl::relay

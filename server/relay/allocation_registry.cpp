#include "server/relay/allocation_registry.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace rl::relay {
namespace {

bool validRegion(const std::string& region) {
  return region.size() <= 32 && std::all_of(region.begin(), region.end(), [](unsigned char c) {
           return std::islower(c) || std::isdigit(c) || c == '-';
         });
}

}  // namespace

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
                                       UnixClock clock)
    : secret_(relaySecret), settings_(std::move(settings)), live_(std::move(live)), clock_(std::move(clock)) {
  initCrypto();
}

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
  e.createdAt = now;
  return issue(id, e, Role::Host, host, now);
}

std::string AllocationRegistry::joinCode(const RelayAllocationId& allocation, const std::string& player) {
  std::lock_guard lock(mutex_);
  const int64_t now = clock_();
  auto found = findAlive(allocation, now);
  if (found == entries_.end()) throw RelayRefusal(RelayRefusal::Kind::NotFound, "relay allocation not found");
  if (found->second.host != player)
    throw RelayRefusal(RelayRefusal::Kind::Forbidden, "only the allocation's host reads its join code");
  if (found->second.code.empty()) {
    found->second.code = newCode();
    byCode_[found->second.code] = allocation;
  }
  return found->second.code;
}

IssuedAllocation AllocationRegistry::join(const std::string& code, const std::string& player) {
  std::lock_guard lock(mutex_);
  const int64_t now = clock_();
  const std::string normal = normaliseJoinCode(code);
  auto byCode = byCode_.find(normal);
  auto found = byCode == byCode_.end() ? entries_.end() : findAlive(byCode->second, now);
  if (found == entries_.end()) throw RelayRefusal(RelayRefusal::Kind::NotFound, "relay join code not found");
  return issue(found->first, found->second, Role::Client, player, now);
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

AllocationRegistry::Entries::iterator AllocationRegistry::findAlive(const RelayAllocationId& allocation, int64_t now) {
  auto found = entries_.find(allocation);
  if (found == entries_.end()) return found;
  if (now - found->second.createdAt < settings_.bindTimeout.count() || live_(allocation)) return found;
  forget(found);
  return entries_.end();
}

void AllocationRegistry::sweep(int64_t now) {
  for (auto e = entries_.begin(); e != entries_.end();) {
    auto next = std::next(e);
    if (now - e->second.createdAt >= settings_.bindTimeout.count() && !live_(e->first)) forget(e);
    e = next;
  }
}

void AllocationRegistry::forget(Entries::iterator entry) {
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
  out.endpoint.address = settings_.publicAddress;
  out.endpoint.port = settings_.publicPort;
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

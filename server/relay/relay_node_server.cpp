/*
 * Drives a RelayNode from one thread that alternates between handleWaiting, which works on the
 * node under mutex_, and report, which calls the listeners after releasing it. Allocations that
 * end are gathered in closed_ under the lock and handed out by the next report. Questions and
 * setters from other threads take the same mutex, so they wait for at most the batch in progress.
 */
#include "server/relay/relay_node_server.h"

#include <vector>
#include <chrono>

namespace rl::relay {
namespace {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr double kExpirePeriodSeconds = 0.1;
// Bounds how long a quiet socket delays the next look at running_ and at the expiry time, and so
// how long stop may wait.
constexpr int kWaitMs = 20;
constexpr int kMaxReadsPerBatch = 1024;

}  // namespace

RelayNodeServer::RelayNodeServer(const Key& relaySecret, RelayNodeServerSettings settings)
    : settings_(std::move(settings)),
      node_(relaySecret, settings_.node,
            [this](const UdpAddress& to, std::span<const uint8_t> d) { socket_.sendTo(to, d); }) {
  if (!settings_.clock) settings_.clock = steadySeconds;
  // Runs inside node_ calls made with mutex_ held, so it only notes the id; a listener calling
  // isLive from here would lock the mutex twice.
  node_.onAllocationClosed = [this](const RelayAllocationId& id) { closed_.push_back(id); };
}

RelayNodeServer::~RelayNodeServer() { stop(); }

bool RelayNodeServer::start() {
  if (running_) return true;
  if (!socket_.open(settings_.listenAddress, settings_.port)) return false;
  running_ = true;
  thread_ = std::thread([this] { run(); });
  return true;
}

// The thread is joined before the socket closes, because it uses the socket until its loop ends. A
// listener must not call this: the node's thread would be joining itself.
void RelayNodeServer::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
  socket_.close();
}

void RelayNodeServer::run() {
  std::vector<uint8_t> buffer(kMaxDatagram + 1);
  double lastExpire = settings_.clock();
  while (running_) {
    socket_.wait(kWaitMs);
    report(handleWaiting(buffer, lastExpire));
  }
}

bool RelayNodeServer::handleWaiting(std::span<uint8_t> buffer, double& lastExpire) {
  std::lock_guard lock(mutex_);
  // One time serves the whole batch, for budgets as well as expiry.
  const double now = settings_.clock();
  UdpAddress from;
  // A bounded batch per lock, so the service's questions (isLive) get their turn under a flood.
  for (int read = 0; read < kMaxReadsPerBatch; ++read) {
    const std::optional<size_t> size = socket_.receive(buffer, from);
    if (!size) break;
    // A datagram longer than the protocol allows arrives cut to one byte past
    // the limit, so the node still sees it as too long and drops it.
    node_.handle(from, buffer.first(std::min(*size, buffer.size())), now);
  }
  // Reached after at most kMaxReadsPerBatch reads, so quiet peers are also ended while datagrams
  // keep coming.
  if (now - lastExpire < kExpirePeriodSeconds) return false;
  node_.expire(now);
  lastExpire = now;
  return true;
}

void RelayNodeServer::report(bool withStats) {
  // Outside the node's lock: the callbacks may ask the node (isLive) from their side.
  std::vector<RelayAllocationId> closed;
  std::function<void(const RelayAllocationId&)> onClosed;
  std::function<void(const RelayNodeStats&)> onStats;
  RelayNodeStats stats;
  {
    std::lock_guard lock(mutex_);
    // Emptied even when no listener is set, so ids that ended before then are not delivered later.
    // The listeners are copied, so a setter may replace them while the old ones run.
    closed.swap(closed_);
    onClosed = onClosed_;
    if (withStats) onStats = onStats_;
    if (onStats) stats = node_.stats();
  }
  if (onClosed)
    for (const RelayAllocationId& id : closed) onClosed(id);
  if (onStats) onStats(stats);
}

void RelayNodeServer::setStatsListener(std::function<void(const RelayNodeStats&)> listener) {
  std::lock_guard lock(mutex_);
  onStats_ = std::move(listener);
}

bool RelayNodeServer::isLive(const RelayAllocationId& allocation) const {
  std::lock_guard lock(mutex_);
  return node_.isLive(allocation);
}

RelayNodeStats RelayNodeServer::stats() const {
  std::lock_guard lock(mutex_);
  return node_.stats();
}

void RelayNodeServer::setOnAllocationClosed(std::function<void(const RelayAllocationId&)> callback) {
  std::lock_guard lock(mutex_);
  onClosed_ = std::move(callback);
}

void RelayNodeServer::setUnixClock(std::function<uint64_t()> clock) {
  std::lock_guard lock(mutex_);
  // Needs the lock because the node's thread reads this clock when it checks a bind's token.
  node_.unixClock = std::move(clock);
}

}  // namespace rl::relay

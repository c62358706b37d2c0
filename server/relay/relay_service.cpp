/*
 * Serves allocations and join codes over HTTP and runs the relay node that the issued endpoints
 * lead to. A request passes through caller, which limits and authenticates it, then to the
 * registry, whose refusals become HTTP errors in refuse. In the other direction the node's thread
 * reports ended allocations to the registry and its running totals to publishStats. The
 * constructor connects the two sides and starts the node, so addRoutes comes after it.
 */
#include "server/relay/relay_service.h"

#include <spdlog/spdlog.h>

#include "engine/net/relay_endpoint_json.h"
#include "server/auth/authenticate.h"
#include "server/relay/node_status.h"

namespace rl::relay {

using http::HttpError;
using http::Json;
using http::Request;
using http::Response;

namespace {

/// How long a peer node may take to say whether it holds an allocation; no answer reads as gone.
constexpr int kPeerNodeAnswerMs = 300;

// A wildcard or empty listen address is no destination a peer could send to, so loopback takes its
// place. Peers on other machines then need publicAddress to be set.
std::string publicAddressOf(const RelaySettings& s) {
  if (!s.publicAddress.empty()) return s.publicAddress;
  if (s.listenAddress == "0.0.0.0" || s.listenAddress == "::" || s.listenAddress.empty()) return "127.0.0.1";
  return s.listenAddress;
}

RelayNodeServerSettings nodeSettings(const RelaySettings& s) {
  RelayNodeServerSettings n;
  n.listenAddress = s.listenAddress;
  n.port = s.port;
  n.node = s.node;
  // One setting limits both the registry and the node; whatever s.node held for this field is
  // overwritten.
  n.node.maxAllocations = s.allocations.maxAllocations;
  return n;
}

AllocationRegistrySettings registrySettings(const RelaySettings& s) {
  AllocationRegistrySettings r = s.allocations;
  r.publicAddress = publicAddressOf(s);
  return r;
}

// Being noreturn, it lets the handlers end in a catch block without a return value. The final
// throw keeps that promise for a kind outside the listed cases.
[[noreturn]] void refuse(const RelayRefusal& r) {
  switch (r.kind) {
    case RelayRefusal::Kind::NotFound: throw HttpError(404, r.what());
    case RelayRefusal::Kind::Forbidden: throw HttpError(403, r.what());
    case RelayRefusal::Kind::Invalid: throw HttpError(400, r.what());
    case RelayRefusal::Kind::Limit: throw HttpError(409, r.what());
  }
  throw HttpError(500, r.what());
}

// Shared by create and join, so host and joining player read the same form.
Json allocationJson(const IssuedAllocation& a) {
  return {{"allocationId", allocationIdText(a.id)}, {"region", a.region}, {"endpoint", relayEndpointToJson(a.endpoint)}};
}

}  // namespace

RelayService::RelayService(const Key& relaySecret, const RelaySettings& settings, const auth::TokenVerifier& tokens,
                           http::Metrics& metrics, std::shared_ptr<spdlog::logger> log)
    : tokens_(tokens),
      metrics_(metrics),
      log_(std::move(log)),
      perPlayer_(settings.perPlayer),
      perAddress_(settings.perAddress),
      node_(relaySecret, nodeSettings(settings)),
      registry_(relaySecret, registrySettings(settings),
                [this](const RelayAllocationId& id) { return node_.isLive(id); }, auth::systemUnixSeconds,
                [control = controlKey(relaySecret)](const RelayAllocationId& id, const NodeAddress& node) {
                  return askNode(control, node.host, node.port, id, kPeerNodeAnswerMs).value_or(false);
                }) {
  // Both listeners are set before start, because the node's thread may call them as soon as it
  // runs.
  node_.setOnAllocationClosed([this](const RelayAllocationId& id) {
    registry_.closed(id);
    log_->info("msg=\"relay allocation ended\" allocation={}", allocationIdText(id));
  });
  node_.setStatsListener([this](const RelayNodeStats& s) { publishStats(s); });
  // A failed start has launched no thread, so throwing from the constructor leaves nothing
  // running.
  if (!node_.start())
    throw std::runtime_error("cannot bind the relay's UDP port " + settings.listenAddress + ":" +
                             std::to_string(settings.port));
  // Known only after start, since port 0 lets the system choose. No request can be given an
  // endpoint earlier, because the routes are added after construction.
  registry_.setPublicPort(node_.port());
  // The gauges keep a pointer to this service, so they may be read only while it exists.
  metrics_.gaugeFunction("rl_relay_allocations", "Relay allocations the node holds live",
                         [this] { return double(node_.stats().liveAllocations); });
  metrics_.gaugeFunction("rl_relay_allocations_registered", "Relay allocations the service knows (live or awaiting their host)",
                         [this] { return double(registry_.size()); });
  metrics_.gaugeFunction("rl_relay_peers", "Peers bound to the relay node",
                         [this] { return double(node_.stats().liveBindings); });
  log_->info("msg=\"relay node listening\" address={} port={} public={}", settings.listenAddress, node_.port(),
             publicAddressOf(settings));
}

RelayService::~RelayService() { stop(); }

void RelayService::stop() { node_.stop(); }

// The node reports totals but the counters take increments, so only the growth since the last call
// is added: 100 published and 130 now adds 30. The comparison also keeps the unsigned subtraction
// from wrapping. It runs on the node's thread.
void RelayService::publishStats(const RelayNodeStats& now) {
  auto add = [](http::Counter& c, uint64_t was, uint64_t is) {
    if (is > was) c.inc(is - was);
  };
  add(metrics_.counter("rl_relay_packets_total", "Data datagrams the relay forwarded"), published_.packetsRelayed,
      now.packetsRelayed);
  add(metrics_.counter("rl_relay_bytes_total", "Bytes of the data datagrams the relay forwarded"),
      published_.bytesRelayed, now.bytesRelayed);
  add(metrics_.counter("rl_relay_binds_total", "Peers bound to an allocation"), published_.binds, now.binds);
  // The index is both the position in drops and the value of the Drop, which is what pairs each
  // figure with its name.
  for (size_t i = 0; i < kDropCount; ++i)
    add(metrics_.counter("rl_relay_drops_total", "Datagrams the relay dropped, by reason",
                         {{"reason", std::string(dropName(static_cast<Drop>(i)))}}),
        published_.drops[i], now.drops[i]);
  published_ = now;
}

void RelayService::addRoutes(http::Router& router) {
  // Wraps a member function as a callable for the router; the result holds this service's pointer,
  // not a copy.
  auto bind = [this](Response (RelayService::*handler)(Request&)) {
    return [this, handler](Request& request) { return (this->*handler)(request); };
  };
  router.add("POST", "/v1/relay/allocations", bind(&RelayService::create));
  router.add("POST", "/v1/relay/allocations/{id}/join-code", bind(&RelayService::joinCode));
  router.add("POST", "/v1/relay/join", bind(&RelayService::join));
}

// The address pays before authentication, so requests with bad tokens use up its budget too. The
// player's budget can only come second, because the name is known only from the token. A refused
// request gets 429 along with the wait that take returned.
std::string RelayService::caller(const Request& request) {
  if (auto wait = perAddress_.take(request.remoteAddress)) throw HttpError(429, "too many requests", wait);
  std::string player = auth::authenticate(request, tokens_, auth::kAudienceRelay);
  if (auto wait = perPlayer_.take(player)) throw HttpError(429, "too many requests", wait);
  return player;
}

Response RelayService::create(Request& request) {
  const std::string player = caller(request);
  const Json body = request.jsonBody();
  if (!body.contains("maxConnections") || !body["maxConnections"].is_number_integer())
    throw HttpError(400, "maxConnections must be a whole number");
  const int64_t asked = body["maxConnections"].get<int64_t>();
  std::string region;
  // A null region counts as absent, and both reach the registry as an empty string.
  if (body.contains("region") && !body["region"].is_null()) {
    if (!body["region"].is_string()) throw HttpError(400, "region must be a string");
    region = body["region"].get<std::string>();
  }
  try {
    // Clamped before narrowing to int, so a huge number cannot wrap into a small plausible one:
    // 5000000000 becomes 1048576, still above the 1024 that the command line allows as a limit,
    // and -7 becomes -1. Judging the value is left to the registry; the log shows the number as
    // asked.
    const IssuedAllocation a = registry_.create(player, static_cast<int>(std::clamp<int64_t>(asked, -1, 1 << 20)), region);
    log_->info("msg=\"relay allocation created\" allocation={} host={} max_connections={}", allocationIdText(a.id),
               player, asked);
    return Response::json(201, allocationJson(a));
  } catch (const RelayRefusal& r) {
    refuse(r);
  }
}

Response RelayService::joinCode(Request& request) {
  const std::string player = caller(request);
  const std::optional<RelayAllocationId> id = allocationIdFromText(request.param("id"));
  // An id that does not parse is answered like an unknown one, with 404 rather than 400.
  if (!id) throw HttpError(404, "relay allocation not found");
  try {
    // The player goes along so that the registry can decide whether this caller may have the code.
    return Response::json(200, {{"joinCode", registry_.joinCode(*id, player)}});
  } catch (const RelayRefusal& r) {
    refuse(r);
  }
}

Response RelayService::join(Request& request) {
  const std::string player = caller(request);
  const Json body = request.jsonBody();
  if (!body.contains("joinCode") || !body["joinCode"].is_string()) throw HttpError(400, "joinCode must be a string");
  try {
    // The code is passed on exactly as sent, and a refusal reaches the caller through refuse. The
    // log line names allocation and player but not the code.
    const IssuedAllocation a = registry_.join(body["joinCode"].get<std::string>(), player);
    log_->info("msg=\"relay allocation joined\" allocation={} player={}", allocationIdText(a.id), player);
    return Response::json(200, allocationJson(a));
  } catch (const RelayRefusal& r) {
    refuse(r);
  }
}

}  // namespace rl::relay

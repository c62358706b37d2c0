/*
 * Requests relay allocations and join codes, and checks the answers before the game uses them.
 * Requests go through authorizedCall(); readAnswer() then runs allocationOf() or boundedText() on
 * the JSON. Both throw a ServiceError on a bad answer, which readAnswer() turns into a failed
 * future.
 */
#include "engine/services/relay_client.h"

#include "engine/net/relay_endpoint_json.h"
#include "engine/services/authorized_call.h"
#include "engine/services/service_error.h"

namespace rl::services {
namespace {

constexpr size_t kMaxTextSize = 64;

[[noreturn]] void malformed(const char* what) {
  throw ServiceError(200, std::string("the relay service's answer is malformed: ") + what);
}

// The checks depend on their order: the field must exist before it is indexed, and be a string
// before get_ref reads its size. Sizes count bytes, so 64 pass and 65 are refused, with the
// field's name in the error.
std::string boundedText(const Json& j, const char* field) {
  if (!j.contains(field) || !j[field].is_string() || j[field].get_ref<const std::string&>().size() > kMaxTextSize)
    malformed(field);
  return j[field].get<std::string>();
}

RelayAllocation allocationOf(const Json& j) {
  if (!j.is_object() || !j.contains("endpoint")) malformed("no endpoint");
  std::optional<RelayEndpoint> endpoint = relayEndpointFromJson(j["endpoint"]);
  if (!endpoint) malformed("endpoint");
  return {boundedText(j, "allocationId"), boundedText(j, "region"), *std::move(endpoint)};
}

}  // namespace

// Works on a copy: the allocation keeps its own connection type, and one allocation can serve
// several calls.
RelayEndpoint relayServerData(const RelayAllocation& allocation, std::string_view connectionType) {
  RelayEndpoint e = allocation.endpoint;
  e.connectionType = connectionType;
  return e;
}

RelayClient::RelayClient(ServiceHttp& http, SigninClient& signin, std::string relayUrl)
    : http_(http), signin_(signin), url_(std::move(relayUrl)) {}

Future<RelayAllocation> RelayClient::createAllocation(int maxConnections, const std::string& region) {
  Json body{{"maxConnections", maxConnections}};
  // An empty region is left out of the body rather than sent as empty text.
  if (!region.empty()) body["region"] = region;
  return readAnswer<RelayAllocation>(
      authorizedCall(http_, signin_, "POST", url_ + "/v1/relay/allocations", std::move(body)), allocationOf);
}

Future<std::string> RelayClient::getJoinCode(const std::string& allocationId) {
  const std::string url = url_ + "/v1/relay/allocations/" + pathSegment(allocationId) + "/join-code";
  return readAnswer<std::string>(authorizedCall(http_, signin_, "POST", url, Json::object()),
                                 [](const Json& j) { return boundedText(j, "joinCode"); });
}

Future<RelayAllocation> RelayClient::joinAllocation(const std::string& joinCode) {
  return readAnswer<RelayAllocation>(
      authorizedCall(http_, signin_, "POST", url_ + "/v1/relay/join", {{"joinCode", joinCode}}), allocationOf);
}

}  // namespace rl::services

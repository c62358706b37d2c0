#pragma once
// Relay endpoint data as JSON, the form the relay service sends it in:
//   {"address": "203.0.113.5", "port": 7781, "allocationId": "<base64url>",
//    "key": "<base64url>", "connectData": "<base64url>", "isHost": false,
//    "connectionType": "dtls"}
// Binary fields are URL-safe base64 without padding. Reading checks every field
// (sizes exact or bounded, a port, a bounded address) and refuses the rest.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/net/relay_endpoint.h"

namespace rl {

nlohmann::json relayEndpointToJson(const RelayEndpoint& endpoint);
/// Nothing when a field is missing, of the wrong type or out of bounds.
std::optional<RelayEndpoint> relayEndpointFromJson(const nlohmann::json& json);

/// An allocation id as it appears in paths and bodies (22 characters of base64url).
std::string allocationIdText(const RelayAllocationId& id);
std::optional<RelayAllocationId> allocationIdFromText(std::string_view text);

}  // namespace rl

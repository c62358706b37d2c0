#pragma once
// The game's side of the relay service: create an allocation, get its join
// code, join an allocation by code.
//
// Every call is asynchronous and signed with the player's access token from
// the sign-in client; a call made before sign-in fails at once. Results
// complete on the main thread; a failure is a ServiceError whose message is
// the relay service's own text ("relay allocation not found", "relay join code
// not found", ...). The endpoint data of a result is ready for the relay
// transport (RelayTransport::setRelayServerData), connection type "dtls".
#include <string>
#include <string_view>

#include "engine/core/future.h"
#include "engine/net/relay_endpoint.h"
#include "engine/services/service_http.h"
#include "engine/services/signin_client.h"

namespace rl::services {

struct RelayAllocation {
  /// The id the join-code request names.
  std::string allocationId;
  /// Where the relay service placed it.
  std::string region;
  /// This player's relay endpoint data for the allocation.
  RelayEndpoint endpoint;
};

/// The relay endpoint data of an allocation for a transport that talks to the
/// relay with `connectionType` ("dtls", sealed datagrams, is the one the relay
/// transport speaks).
RelayEndpoint relayServerData(const RelayAllocation& allocation, std::string_view connectionType);

class RelayClient {
 public:
  RelayClient(ServiceHttp& http, SigninClient& signin, std::string relayUrl);

  /// A new allocation this player hosts, for `maxConnections` clients; an empty
  /// region lets the service choose.
  Future<RelayAllocation> createAllocation(int maxConnections, const std::string& region = {});
  /// The join code of an allocation this player hosts; fails once the service
  /// no longer knows the allocation (its host left the relay or went quiet).
  Future<std::string> getJoinCode(const std::string& allocationId);
  /// Joins the allocation of `joinCode` as a client.
  Future<RelayAllocation> joinAllocation(const std::string& joinCode);

 private:
  ServiceHttp& http_;
  SigninClient& signin_;
  std::string url_;
};

}  // namespace rl::services

#pragma once
// A server call: declared on a NetworkBehaviour with its argument types in
// order, called on the owner's copy, run on the server's copy.
//
//   ServerRpc<uint64_t, int32_t, int32_t> SpawnPlayerServerRpc{this,
//       [this](RpcContext ctx, uint64_t playerId, int32_t motoID, int32_t spawner) { ... }};
//   SpawnPlayerServerRpc(localId, bike, spawnIndex);   // on the owner copy
//
// Calls register with their behaviour as they are constructed; declaration
// order is their index on the wire. Every call requires ownership: a peer that
// does not own the object is refused locally with an error line, and the server
// runs a call only when the connection it came in on belongs to the owner. The
// handler learns that sender from ctx.senderClientId, never from an argument.
// On the server itself (a host) a call runs at once; from a client it travels
// reliably, in order with the variable changes written before it.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "engine/net/client_id.h"
#include "engine/net/drop_reason.h"
#include "engine/net/net_codec.h"
#include "engine/net/plausible_value.h"

namespace rl {

class NetworkBehaviour;

struct RpcContext {
  /// The client the call came from, as the server's connection knows it.
  ClientId senderClientId = kServerClientId;
};

class ServerRpcBase {
 public:
  ServerRpcBase(const ServerRpcBase&) = delete;
  ServerRpcBase& operator=(const ServerRpcBase&) = delete;
  virtual ~ServerRpcBase() = default;
  uint16_t index() const { return index_; }

  /// Decodes the arguments and runs the handler; returns why nothing was run, or
  /// nothing when it ran: MalformedValue when the bytes are not exactly the
  /// declared arguments, ImplausibleValue when a float among them is not finite or out of range.
  virtual std::optional<DropReason> invoke(RpcContext ctx, std::span<const uint8_t> arguments) = 0;

 protected:
  explicit ServerRpcBase(NetworkBehaviour* owner);
  /// Runs here or sends to the server, after the ownership check.
  void dispatch(std::vector<uint8_t> arguments);

 private:
  NetworkBehaviour& owner_;
  uint16_t index_;
};

template <NetSerializable... Args>
class ServerRpc : public ServerRpcBase {
 public:
  using Handler = std::function<void(RpcContext, Args...)>;

  ServerRpc(NetworkBehaviour* owner, Handler handler) : ServerRpcBase(owner), handler_(std::move(handler)) {}

  void operator()(const Args&... args) {
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    (NetCodec<Args>::write(w, args), ...);
    dispatch(std::move(bytes));
  }

  std::optional<DropReason> invoke(RpcContext ctx, std::span<const uint8_t> arguments) override {
    std::tuple<Args...> values{};
    ByteReader r(arguments);
    std::apply([&](Args&... v) { (NetCodec<Args>::read(r, v), ...); }, values);
    if (!r.finished()) return DropReason::MalformedValue;
    if (!std::apply([](const Args&... v) { return (isPlausible(v) && ...); }, values)) return DropReason::ImplausibleValue;
    std::apply([&](Args&... v) { handler_(ctx, v...); }, values);
    return std::nullopt;
  }

 private:
  Handler handler_;
};

}  // namespace rl

// libFuzzer target for everything that reads a relay datagram: the decoders
// (kind, bind, connect token, sealed header, tag) and, behind them, a relay
// node holding a live allocation with a bound host and client.
//
// Input: the first byte picks the sender (bits 0-1: the host, the client, a
// stranger, the client's address with the host's session) and whether the rest
// is sent as it is (bit 2 clear) or sealed first with the sender's real key,
// session and next sequence (bit 2 set: then byte 1 is the kind, bytes 2-3 the
// slot, the rest the payload), so the fuzzer reaches what only authentic
// datagrams reach. Every datagram the node sends must be no larger than the
// one that caused it; anything else aborts.
//
// Each input builds its own node, so no state carries over between inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/net/relay_protocol.h"
#include "server/relay/connect_token.h"
#include "server/relay/relay_node.h"

namespace rl::relay {
namespace {

const Key kSecret{1, 2, 3, 4, 5, 6, 7, 8};
const RelayAllocationId kAllocation{9, 9, 9};

UdpAddress addressOf(uint16_t port) { return *UdpAddress::resolve("127.0.0.1", port); }

struct BoundPeer {
  UdpAddress address;
  IssuedToken token;
  uint32_t session = 0;
  uint64_t sent = 0;
};

BoundPeer bindPeer(RelayNode& node, const std::vector<std::vector<uint8_t>>& sent, Role role, const char* player,
               uint16_t port) {
  BoundPeer p{addressOf(port), issueToken(kSecret, {kAllocation, role, 2, ~uint64_t{0} >> 1, player}), 0, 0};
  const size_t before = sent.size();
  node.handle(p.address, encodeBind(p.token.token, 1, p.token.peerKey), 0);
  if (sent.size() > before) p.session = decodeSealedHeader(sent[before])->session;
  return p;
}

void decodeAlone(std::span<const uint8_t> bytes) {
  (void)kindOf(bytes);
  if (std::optional<BindRequest> b = decodeBind(bytes)) (void)bindProofValid(*b, Key{});
  (void)checkToken(kSecret, bytes, 0);
  if (decodeSealedHeader(bytes)) {
    std::vector<uint8_t> plain;
    (void)open(bytes, Direction::ToRelay, Key{}, plain);
  }
}

}  // namespace
}  // namespace rl::relay

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rl::relay;
  static const bool ready = (initCrypto(), true);
  (void)ready;
  if (size < 1) return 0;
  const std::span<const uint8_t> input(data, size);
  decodeAlone(input.subspan(1));

  std::vector<std::vector<uint8_t>> sent;
  size_t limit = SIZE_MAX;
  RelayNode node(kSecret, {}, [&](const rl::UdpAddress&, std::span<const uint8_t> d) {
    if (d.size() > limit) std::abort();  // an answer larger than its cause
    sent.emplace_back(d.begin(), d.end());
  });
  BoundPeer host = bindPeer(node, sent, Role::Host, "host", 4000);
  BoundPeer client = bindPeer(node, sent, Role::Client, "client", 4001);
  BoundPeer stranger{addressOf(4002), issueToken(kSecret, {kAllocation, Role::Client, 2, 1, "x"}), 77, 0};

  const uint8_t selector = input[0];
  BoundPeer* from = (selector & 3) == 0 ? &host : (selector & 3) == 1 ? &client : &stranger;
  rl::UdpAddress source = (selector & 3) == 3 ? client.address : from->address;
  if ((selector & 3) == 3) from = &host;  // the host's session, from the client's address

  std::vector<uint8_t> datagram(input.begin() + 1, input.end());
  if (selector & 4) {
    if (size < 4) return 0;
    const SealedHeader h{static_cast<Kind>(input[1]), from->session, ++from->sent,
                         static_cast<Slot>(input[2] | input[3] << 8)};
    datagram = seal(h, Direction::ToRelay, input.subspan(4), from->token.peerKey);
  }
  limit = datagram.size();
  node.handle(source, datagram, 1);
  node.handle(source, datagram, 2);  // once more: now a replay
  limit = SIZE_MAX;                  // notices of the ends below answer nobody
  node.expire(100);                  // everyone quiet: every binding ends
  return 0;
}

/*
 * Encodes, decodes and exchanges the small tagged datagrams that ask a relay node whether an
 * allocation is live. askNode sends one query and waits for the answer, using encodeStatusQuery
 * and decodeStatusAnswer; decodeStatusQuery and encodeStatusAnswer are the answering side. Both
 * sides need the same control key, derived by controlKey from the relay secret.
 */
#include "server/relay/node_status.h"

#include <sodium.h>

#include <chrono>
#include <cstring>

#include "engine/net/relay_udp_socket.h"

namespace rl::relay {
namespace {

constexpr size_t kTag = 16;
constexpr size_t kQuerySize = 1 + 8 + 16 + kTag;
constexpr size_t kAnswerSize = 1 + 8 + 1 + kTag;

void tagOf(const Key& control, std::span<const uint8_t> body, uint8_t* out) {
  crypto_generichash(out, kTag, body.data(), body.size(), control.data(), control.size());
}

// The datagram must hold at least kTag bytes, or the subtraction wraps; the decoders compare the
// exact size first.
bool tagValid(const Key& control, std::span<const uint8_t> datagram) {
  uint8_t expected[kTag];
  tagOf(control, datagram.first(datagram.size() - kTag), expected);
  return sodium_memcmp(expected, datagram.data() + datagram.size() - kTag, kTag) == 0;
}

// The tag is written into the space added by the resize and covers only the bytes before it.
std::vector<uint8_t> tagged(const Key& control, std::vector<uint8_t> body) {
  body.resize(body.size() + kTag);
  tagOf(control, std::span(body).first(body.size() - kTag), body.data() + body.size() - kTag);
  return body;
}

}  // namespace

Key controlKey(const Key& relaySecret) {
  static constexpr char kLabel[] = "rodalivre relay control";
  Key k;
  // The size less one leaves the terminating zero out of the hash; both ends must hash the same
  // bytes to get the same key.
  crypto_generichash(k.data(), k.size(), reinterpret_cast<const uint8_t*>(kLabel), sizeof kLabel - 1,
                     relaySecret.data(), relaySecret.size());
  return k;
}

std::vector<uint8_t> encodeStatusQuery(const Key& control, const StatusNonce& nonce, const RelayAllocationId& id) {
  std::vector<uint8_t> body{kStatusQueryKind};
  body.insert(body.end(), nonce.begin(), nonce.end());
  body.insert(body.end(), id.begin(), id.end());
  return tagged(control, std::move(body));
}

std::optional<std::pair<StatusNonce, RelayAllocationId>> decodeStatusQuery(const Key& control,
                                                                           std::span<const uint8_t> datagram) {
  if (datagram.size() != kQuerySize || datagram[0] != kStatusQueryKind || !tagValid(control, datagram))
    return std::nullopt;
  std::pair<StatusNonce, RelayAllocationId> out;
  std::memcpy(out.first.data(), datagram.data() + 1, 8);
  std::memcpy(out.second.data(), datagram.data() + 9, 16);
  return out;
}

std::vector<uint8_t> encodeStatusAnswer(const Key& control, const StatusNonce& nonce, bool live) {
  std::vector<uint8_t> body{kStatusAnswerKind};
  body.insert(body.end(), nonce.begin(), nonce.end());
  body.push_back(live ? 1 : 0);
  return tagged(control, std::move(body));
}

// An answer does not name the allocation, so the nonce alone ties it to its question. The size
// test must stay first, as the later ones index into the datagram.
std::optional<bool> decodeStatusAnswer(const Key& control, const StatusNonce& nonce, std::span<const uint8_t> datagram) {
  if (datagram.size() != kAnswerSize || datagram[0] != kStatusAnswerKind || datagram[9] > 1 ||
      std::memcmp(datagram.data() + 1, nonce.data(), 8) != 0 || !tagValid(control, datagram))
    return std::nullopt;
  return datagram[9] == 1;
}

// An empty result means no answer was obtained, which differs from false, a node's statement that
// the allocation is not live. The query is sent once, so a lost datagram also ends as an empty
// result.
std::optional<bool> askNode(const Key& control, const std::string& host, uint16_t port, const RelayAllocationId& id,
                            int timeoutMs) {
  const std::optional<UdpAddress> node = UdpAddress::resolve(host, port);
  RelayUdpSocket socket;
  if (!node || !socket.openAny(node->storage.ss_family)) return std::nullopt;
  StatusNonce nonce;
  randombytes_buf(nonce.data(), nonce.size());
  socket.sendTo(*node, encodeStatusQuery(control, nonce, id));
  // One deadline covers the whole exchange, so stray datagrams cannot prolong the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<uint8_t> buffer(64);
  UdpAddress from;
  for (auto left = until - std::chrono::steady_clock::now(); left.count() > 0;
       left = until - std::chrono::steady_clock::now()) {
    // The cast rounds down: with 0.4 ms left it gives 0, and the added 1 makes the call wait
    // instead of spinning.
    if (!socket.wait(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1))
      continue;
    const std::optional<size_t> size = socket.receive(buffer, from);
    // Datagrams from other senders are skipped without ending the wait; a size beyond the buffer
    // would make the span below run past its end.
    if (!size || !(from == *node) || *size > buffer.size()) continue;
    if (std::optional<bool> live = decodeStatusAnswer(control, nonce, std::span(buffer).first(*size))) return live;
  }
  return std::nullopt;
}

}  // namespace rl::relay

/*
 * Builds and checks the signed tokens that let a peer bind to an allocation. Keys form a chain:
 * the relay secret and allocation id give the allocation key, which signs the token body, and that
 * key with the signature gives the peer key. issueToken and checkToken walk the same chain, so
 * they must agree on every byte offset and label.
 */
#include "server/relay/connect_token.h"

#include <sodium.h>

#include <cstring>

namespace rl::relay {
namespace {

constexpr uint8_t kVersion = 1;
constexpr size_t kSignatureSize = 32;
constexpr size_t kFixedSize = 1 + 1 + 2 + 16 + 8 + 8 + 1;
static_assert(kFixedSize + kSignatureSize >= kMinTokenSize);
static_assert(kFixedSize + kMaxPlayerIdSize + kSignatureSize <= kMaxTokenSize);

// The label keeps hashes made for different uses apart. It is hashed with no length before the
// data, so no label may be the beginning of another.
void keyedHash(uint8_t* out, std::span<const uint8_t> label, std::span<const uint8_t> data, const uint8_t* key) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, key, 32, 32);
  crypto_generichash_update(&state, label.data(), label.size());
  crypto_generichash_update(&state, data.data(), data.size());
  crypto_generichash_final(&state, out, 32);
}

std::span<const uint8_t> label(const char* text) {
  return {reinterpret_cast<const uint8_t*>(text), std::strlen(text)};
}

Key peerKeyOf(const Key& allocation, std::span<const uint8_t> signature) {
  Key k;
  keyedHash(k.data(), label("rodalivre relay peer"), signature, allocation.data());
  return k;
}

void sign(const Key& allocation, std::span<const uint8_t> body, uint8_t* out) {
  keyedHash(out, label("rodalivre relay token"), body, allocation.data());
}

}  // namespace

Key allocationKey(const Key& relaySecret, const RelayAllocationId& allocation) {
  Key k;
  keyedHash(k.data(), label("rodalivre relay allocation"), allocation, relaySecret.data());
  return k;
}

IssuedToken issueToken(const Key& relaySecret, const ConnectClaims& claims) {
  // The cut keeps the length within its single byte and within what checkToken accepts. A 5-byte
  // id gives 37 + 5 + 32 = 74 bytes, with the signature starting at offset 42.
  const std::string player = claims.playerId.substr(0, kMaxPlayerIdSize);
  std::vector<uint8_t> t(kFixedSize + player.size() + kSignatureSize);
  uint8_t* p = t.data();
  *p++ = kVersion;
  *p++ = static_cast<uint8_t>(claims.role);
  *p++ = static_cast<uint8_t>(claims.maxClients);
  *p++ = static_cast<uint8_t>(claims.maxClients >> 8);
  std::memcpy(p, claims.allocationId.data(), 16);
  p += 16;
  for (int i = 0; i < 8; ++i) *p++ = static_cast<uint8_t>(claims.expiresAt >> (8 * i));
  // The random nonce gives two tokens with equal claims different signatures, and so different
  // peer keys.
  randombytes_buf(p, 8);
  p += 8;
  *p++ = static_cast<uint8_t>(player.size());
  std::memcpy(p, player.data(), player.size());
  p += player.size();
  const Key allocation = allocationKey(relaySecret, claims.allocationId);
  sign(allocation, std::span(t).first(t.size() - kSignatureSize), p);
  const Key peer = peerKeyOf(allocation, std::span(t).last(kSignatureSize));
  return {std::move(t), peer};
}

// Early returns leave the result at its default, Malformed. The claims are filled in before the
// signature is compared, so a caller must look at the result before using them.
CheckedToken checkToken(const Key& relaySecret, std::span<const uint8_t> token, uint64_t nowUnix) {
  CheckedToken out;
  if (token.size() < kFixedSize + kSignatureSize || token.size() > kMaxTokenSize) return out;
  const uint8_t* p = token.data();
  if (p[0] != kVersion || p[1] > static_cast<uint8_t>(Role::Client)) return out;
  // The size test above makes this read at offset 36 valid; the total must then match exactly, so
  // trailing bytes are refused.
  const size_t playerSize = p[kFixedSize - 1];
  if (playerSize > kMaxPlayerIdSize || token.size() != kFixedSize + playerSize + kSignatureSize) return out;

  ConnectClaims& c = out.claims;
  c.role = static_cast<Role>(p[1]);
  c.maxClients = static_cast<uint16_t>(p[2] | p[3] << 8);
  std::memcpy(c.allocationId.data(), p + 4, 16);
  for (int i = 0; i < 8; ++i) c.expiresAt |= uint64_t{p[20 + i]} << (8 * i);
  c.playerId.assign(reinterpret_cast<const char*>(p + kFixedSize), playerSize);

  // The key depends on the allocation id, which is why the body is parsed before it is verified.
  const Key allocation = allocationKey(relaySecret, c.allocationId);
  uint8_t expected[kSignatureSize];
  sign(allocation, token.first(token.size() - kSignatureSize), expected);
  const std::span<const uint8_t> signature = token.last(kSignatureSize);
  // Compares in constant time, so timing does not tell how many leading bytes matched.
  if (sodium_memcmp(expected, signature.data(), kSignatureSize) != 0) {
    out.result = TokenCheck::BadSignature;
    return out;
  }
  std::memcpy(out.signature.data(), signature.data(), kSignatureSize);
  out.peerKey = peerKeyOf(allocation, signature);
  // A token expiring at 1000 is valid at 999 and expired at 1000. An expired one still carries its
  // claims and peer key.
  out.result = c.expiresAt <= nowUnix ? TokenCheck::Expired : TokenCheck::Valid;
  return out;
}

Key randomKey() {
  Key k;
  randombytes_buf(k.data(), k.size());
  return k;
}

RelayAllocationId randomAllocationId() {
  RelayAllocationId id;
  randombytes_buf(id.data(), id.size());
  return id;
}

}  // namespace rl::relay

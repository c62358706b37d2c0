/*
 * Builds and reads the relay's datagrams: a Bind, authenticated by a keyed hash, and the sealed
 * kinds, encrypted with their header authenticated alongside. A receiver parses first, with
 * decodeBind() or decodeSealedHeader(), uses the result to find the key, and only then verifies
 * with bindProofValid() or open(). Nothing here keeps state between calls, so sequence numbers are
 * the caller's to count and check.
 */
#include "engine/net/relay_protocol.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>

namespace rl::relay {
namespace {

// Integers travel low byte first whatever the machine's own order: 0x1234 is written as 34 12. The
// getters below reverse this.
void putU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void putU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void putU64(uint8_t* at, uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t getU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint32_t getU32(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{at[i]} << (8 * i);
  return v;
}
uint64_t getU64(const uint8_t* at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t{at[i]} << (8 * i);
  return v;
}

using Nonce = std::array<uint8_t, crypto_aead_chacha20poly1305_IETF_NPUBBYTES>;
static_assert(crypto_aead_chacha20poly1305_IETF_NPUBBYTES == 12);
static_assert(crypto_aead_chacha20poly1305_IETF_ABYTES == kTagSize);
static_assert(crypto_aead_chacha20poly1305_IETF_KEYBYTES == sizeof(Key));

// Four bytes of direction, then eight of sequence: ToRelay with sequence 5 gives 01 00 00 00 05
// and seven zeros. The cipher needs a different nonce for each message under one key, so a sender
// must not reuse a sequence.
Nonce nonceOf(Direction direction, uint64_t sequence) {
  Nonce n{};
  putU32(n.data(), static_cast<uint32_t>(direction));
  putU64(n.data() + 4, sequence);
  return n;
}

void proofOf(std::span<const uint8_t> signedPart, const Key& peerKey, uint8_t* out) {
  crypto_generichash(out, kProofSize, signedPart.data(), signedPart.size(), peerKey.data(), peerKey.size());
}

// A Bind without its token: 1 + 2 + 8 + 16 = 27 bytes.
constexpr size_t kBindFixed = kKindSize + 2 + 8 + kProofSize;

}  // namespace

void initCrypto() {
  if (sodium_init() < 0) std::abort();  // no usable random source: nothing secure can run
}

std::optional<Kind> kindOf(std::span<const uint8_t> datagram) {
  if (datagram.empty()) return std::nullopt;
  const uint8_t k = datagram[0];
  // The range test relies on the values of Kind running without gaps from Bind to Leave; a kind
  // added outside that range would be refused here.
  if (k < static_cast<uint8_t>(Kind::Bind) || k > static_cast<uint8_t>(Kind::Leave)) return std::nullopt;
  return static_cast<Kind>(k);
}

bool isSealedKind(Kind kind) { return kind != Kind::Bind; }

std::optional<BindRequest> decodeBind(std::span<const uint8_t> datagram) {
  if (datagram.size() < kBindFixed || datagram.size() > kMaxDatagram || kindOf(datagram) != Kind::Bind)
    return std::nullopt;
  const size_t tokenSize = getU16(datagram.data() + kKindSize);
  // The length must match exactly, so trailing bytes are refused too: a 32-byte token needs a
  // datagram of 59 bytes.
  if (tokenSize < kMinTokenSize || tokenSize > kMaxTokenSize || datagram.size() != kBindFixed + tokenSize)
    return std::nullopt;
  BindRequest bind;
  // The spans point into the datagram, so its buffer must outlive the returned request. The proof
  // is only located here, not checked.
  bind.token = datagram.subspan(kKindSize + 2, tokenSize);
  bind.bindSequence = getU64(datagram.data() + kKindSize + 2 + tokenSize);
  bind.signedPart = datagram.first(datagram.size() - kProofSize);
  bind.proof = datagram.last(kProofSize);
  return bind;
}

// The token's size is not checked here, but decodeBind() accepts only 32 to 256 bytes. The proof
// is written last because it covers all the bytes before it.
std::vector<uint8_t> encodeBind(std::span<const uint8_t> token, uint64_t bindSequence, const Key& peerKey) {
  std::vector<uint8_t> out(kBindFixed + token.size());
  out[0] = static_cast<uint8_t>(Kind::Bind);
  putU16(out.data() + kKindSize, static_cast<uint16_t>(token.size()));
  if (!token.empty()) std::memcpy(out.data() + kKindSize + 2, token.data(), token.size());
  putU64(out.data() + kKindSize + 2 + token.size(), bindSequence);
  proofOf(std::span(out).first(out.size() - kProofSize), peerKey, out.data() + out.size() - kProofSize);
  return out;
}

bool bindProofValid(const BindRequest& bind, const Key& peerKey) {
  uint8_t expected[kProofSize];
  proofOf(bind.signedPart, peerKey, expected);
  // Compares in constant time, so the duration does not tell how many bytes matched.
  return sodium_memcmp(expected, bind.proof.data(), kProofSize) == 0;
}

// Reads the header without the key, so its fields are mere claims until open() succeeds on the
// same datagram.
std::optional<SealedHeader> decodeSealedHeader(std::span<const uint8_t> datagram) {
  if (datagram.size() < kSealedOverhead || datagram.size() > kMaxDatagram) return std::nullopt;
  const std::optional<Kind> kind = kindOf(datagram);
  if (!kind || !isSealedKind(*kind)) return std::nullopt;
  SealedHeader h;
  h.kind = *kind;
  h.session = getU32(datagram.data() + 1);
  h.sequence = getU64(datagram.data() + 5);
  h.slot = getU16(datagram.data() + 13);
  return h;
}

// The header is written first because the cipher reads it back from `out` as additional data.
// `payload` must not point into `out`, which the resize may move. A 100-byte payload makes 131
// bytes.
void sealInto(std::vector<uint8_t>& out, const SealedHeader& header, Direction direction,
              std::span<const uint8_t> payload, const Key& key) {
  out.resize(kSealedOverhead + payload.size());
  out[0] = static_cast<uint8_t>(header.kind);
  putU32(out.data() + 1, header.session);
  putU64(out.data() + 5, header.sequence);
  putU16(out.data() + 13, header.slot);
  const Nonce nonce = nonceOf(direction, header.sequence);
  unsigned long long written = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt(out.data() + kSealedHeaderSize, &written, payload.data(), payload.size(),
                                            out.data(), kSealedHeaderSize, nullptr, nonce.data(), key.data());
}

std::vector<uint8_t> seal(const SealedHeader& header, Direction direction, std::span<const uint8_t> payload,
                          const Key& key) {
  std::vector<uint8_t> out;
  sealInto(out, header, direction, payload, key);
  return out;
}

// Rebuilds the nonce from the datagram's own sequence and the direction the caller expects.
// `payload` is resized before the tag is checked, so its content means something only when this
// returns true; an empty body gives an empty payload and true.
bool open(std::span<const uint8_t> datagram, Direction direction, const Key& key, std::vector<uint8_t>& payload) {
  if (datagram.size() < kSealedOverhead) return false;
  const Nonce nonce = nonceOf(direction, getU64(datagram.data() + 5));
  payload.resize(datagram.size() - kSealedOverhead);
  unsigned long long read = 0;
  return crypto_aead_chacha20poly1305_ietf_decrypt(payload.data(), &read, nullptr,
                                                   datagram.data() + kSealedHeaderSize,
                                                   datagram.size() - kSealedHeaderSize, datagram.data(),
                                                   kSealedHeaderSize, nonce.data(), key.data()) == 0;
}

}  // namespace rl::relay

#pragma once
// The services' Ed25519 signing key (libsodium).
//
// One secret seed signs every access token; a verifier needs only the public
// key, so services running on other machines can verify without being able to
// issue. The seed comes from a setting (64 hex digits) or from a key file that
// is generated on first start with mode 0600. The seed is never logged, never
// printed and never part of an error message.
//
// derive() gives independent symmetric keys for other purposes (signing
// continuation tokens, say) from the same secret, so several service
// instances that share the key file agree on them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace rl::auth {

using PublicKey = std::array<uint8_t, 32>;
using SymmetricKey = std::array<uint8_t, 32>;

class SigningKey {
 public:
  /// A fresh random key.
  static SigningKey generate();
  /// From 64 hex digits; throws std::invalid_argument otherwise.
  static SigningKey fromSeedHex(std::string_view hex);
  /// Reads the key file, or creates it (mode 0600, parent folders made) with a
  /// fresh key when it does not exist. Throws std::runtime_error when the file
  /// cannot be read or written, or holds no valid key.
  static SigningKey loadOrCreate(const std::filesystem::path& file);

  ~SigningKey();
  SigningKey(const SigningKey&);
  SigningKey& operator=(const SigningKey&);

  /// The 64-byte detached signature of `message`.
  std::string sign(std::string_view message) const;
  const PublicKey& publicKey() const { return publicKey_; }
  /// A 32-byte key for `purpose`, derived from the secret (keyed BLAKE2b).
  SymmetricKey derive(std::string_view purpose) const;

 private:
  SigningKey() = default;
  void setFromSeed(const uint8_t* seed);

  std::array<uint8_t, 64> secretKey_{};
  PublicKey publicKey_{};
};

/// Checks a detached Ed25519 signature.
bool verifySignature(const PublicKey& key, std::string_view message, std::string_view signature);

/// `bytes` random bytes as lower-case hex digits: unguessable ids.
std::string randomHex(size_t bytes);

/// Base64url without padding (libsodium's URL-safe variant).
std::string base64UrlEncode(std::string_view bytes);
/// Decodes base64url into `bytes`; false when `text` is not valid base64url.
bool base64UrlDecode(std::string_view text, std::string& bytes);

}  // namespace rl::auth

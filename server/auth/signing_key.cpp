/*
 * Makes, stores and uses the signing key, and holds the hex, base64url and random helpers built on
 * libsodium. generate(), fromSeedHex() and loadOrCreate() all lead to setFromSeed(), which expands
 * a 32-byte seed into the key pair; only the seed is written to disk, as hex. sign() and derive()
 * then work from the secret half, while verifySignature() needs just the public one.
 */
#include "server/auth/signing_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sodium.h>

namespace rl::auth {

namespace {

void ensureSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
}

std::string seedHex(const uint8_t* seed) {
  // sodium_bin2hex() also writes a terminator, so 32 bytes need 65 chars.
  char hex[crypto_sign_SEEDBYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, seed, crypto_sign_SEEDBYTES);
  std::string out(hex);
  sodium_memzero(hex, sizeof hex);
  return out;
}

void writeNewKeyFile(const std::filesystem::path& file, const std::string& contents) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  // O_EXCL makes this fail when the file has appeared since the caller's exists() check, so
  // another process's key is not overwritten.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) throw std::runtime_error("cannot create the key file " + file.string() + ": " + std::strerror(errno));
  const ssize_t written = ::write(fd, contents.data(), contents.size());
  // Synced before success is reported, because losing the key in a power cut would invalidate the
  // tokens already signed with it.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (written != static_cast<ssize_t>(contents.size()) || !synced)
    throw std::runtime_error("cannot write the key file " + file.string());
}

}  // namespace

SigningKey::~SigningKey() { sodium_memzero(secretKey_.data(), secretKey_.size()); }
SigningKey::SigningKey(const SigningKey&) = default;
SigningKey& SigningKey::operator=(const SigningKey&) = default;

void SigningKey::setFromSeed(const uint8_t* seed) {
  ensureSodium();
  crypto_sign_seed_keypair(publicKey_.data(), secretKey_.data(), seed);
}

SigningKey SigningKey::generate() {
  ensureSodium();
  uint8_t seed[crypto_sign_SEEDBYTES];
  randombytes_buf(seed, sizeof seed);
  SigningKey key;
  key.setFromSeed(seed);
  sodium_memzero(seed, sizeof seed);
  return key;
}

SigningKey SigningKey::fromSeedHex(std::string_view hex) {
  ensureSodium();
  uint8_t seed[crypto_sign_SEEDBYTES];
  size_t length = 0;
  const char* end = nullptr;
  // Whitespace between pairs of digits is skipped, so the decoded length is tested and not the
  // text's: 62 digits give 31 bytes and are refused. end catches a foreign character, where
  // decoding stops.
  if (sodium_hex2bin(seed, sizeof seed, hex.data(), hex.size(), " \n\r\t", &length, &end) != 0 ||
      length != sizeof seed || end != hex.data() + hex.size())
    throw std::invalid_argument("a signing key seed is 64 hex digits");
  SigningKey key;
  key.setFromSeed(seed);
  sodium_memzero(seed, sizeof seed);
  return key;
}

SigningKey SigningKey::loadOrCreate(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) {
    SigningKey key = generate();
    // In libsodium's Ed25519 layout the first 32 of the 64 secret bytes are the seed, which is all
    // the file needs.
    writeNewKeyFile(file, seedHex(key.secretKey_.data()) + "\n");
    return key;
  }
  std::ifstream in(file);
  std::stringstream contents;
  contents << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read the key file " + file.string());
  std::string text = contents.str();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  try {
    SigningKey key = fromSeedHex(text);
    sodium_memzero(text.data(), text.size());
    return key;
  } catch (const std::invalid_argument&) {
    throw std::runtime_error("the key file " + file.string() + " holds no valid key");
  }
}

std::string SigningKey::sign(std::string_view message) const {
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<uint8_t*>(signature.data()), nullptr,
                       reinterpret_cast<const uint8_t*>(message.data()), message.size(), secretKey_.data());
  return signature;
}

SymmetricKey SigningKey::derive(std::string_view purpose) const {
  SymmetricKey out;
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const uint8_t*>(purpose.data()), purpose.size(),
                     secretKey_.data(), crypto_sign_SEEDBYTES);
  return out;
}

bool verifySignature(const PublicKey& key, std::string_view message, std::string_view signature) {
  // libsodium reads 64 bytes from this pointer whatever the string's size, so a shorter one would
  // be read past its end.
  if (signature.size() != crypto_sign_BYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const uint8_t*>(signature.data()),
                                     reinterpret_cast<const uint8_t*>(message.data()), message.size(),
                                     key.data()) == 0;
}

std::string randomHex(size_t bytes) {
  ensureSodium();
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
  // Drops the terminator sodium_bin2hex() writes: 16 random bytes fill 33 chars and return 32.
  hex.pop_back();
  return hex;
}

std::string base64UrlEncode(std::string_view bytes) {
  ensureSodium();
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), variant);
  // The encoded length counts the terminator: 64 bytes give 87, cut to 86 characters here.
  out.resize(std::strlen(out.c_str()));
  return out;
}

bool base64UrlDecode(std::string_view text, std::string& bytes) {
  ensureSodium();
  // Room for the largest result with a little spare: 43 characters decode to 32 bytes and get 35.
  // On false the caller must not use bytes, which then still has this size.
  bytes.assign(text.size() * 3 / 4 + 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
      end != text.data() + text.size())
    return false;
  bytes.resize(length);
  return true;
}

}  // namespace rl::auth

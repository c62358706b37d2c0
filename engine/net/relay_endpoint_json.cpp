/*
 * Converts relay endpoint data to and from JSON, passing the binary fields through libsodium's
 * base64 functions. Reading checks that a field is present and of the right type before getting
 * it, because the JSON library throws on a mismatch. The first failed check returns nothing, so a
 * caller never gets a half-filled endpoint.
 */
#include "engine/net/relay_endpoint_json.h"

#include <sodium.h>

#include <vector>

namespace rl {
namespace {

constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
constexpr size_t kMaxAddressSize = 253;

std::string toBase64(const uint8_t* bytes, size_t size) {
  // The library's length counts a terminating zero: 16 bytes need 23 characters here, and 22
  // remain after the resize.
  std::string out(sodium_base64_encoded_len(size, kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, kVariant);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

/// Decodes text of at most `maxSize` bytes; nothing when it is not base64url or longer.
std::optional<std::vector<uint8_t>> fromBase64(std::string_view text, size_t maxSize) {
  std::vector<uint8_t> out(maxSize);
  size_t size = 0;
  // With no end pointer passed, the decoder fails unless it consumes the whole text, and with no
  // ignore set it refuses spaces and line breaks too.
  if (text.size() > sodium_base64_encoded_len(maxSize, kVariant) ||
      sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &size, nullptr, kVariant) != 0)
    return std::nullopt;
  out.resize(size);
  return out;
}

template <size_t N>
bool exact(const nlohmann::json& j, const char* field, std::array<uint8_t, N>& out) {
  if (!j.contains(field) || !j[field].is_string()) return false;
  std::optional<std::vector<uint8_t>> bytes = fromBase64(j[field].get<std::string>(), N);
  // fromBase64 bounds the size only from above, so a short value is caught here; `out` is written
  // only once the size matches.
  if (!bytes || bytes->size() != N) return false;
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return true;
}

}  // namespace

std::string allocationIdText(const RelayAllocationId& id) { return toBase64(id.data(), id.size()); }

std::optional<RelayAllocationId> allocationIdFromText(std::string_view text) {
  std::optional<std::vector<uint8_t>> bytes = fromBase64(text, sizeof(RelayAllocationId));
  if (!bytes || bytes->size() != sizeof(RelayAllocationId)) return std::nullopt;
  RelayAllocationId id;
  std::copy(bytes->begin(), bytes->end(), id.begin());
  return id;
}

nlohmann::json relayEndpointToJson(const RelayEndpoint& e) {
  // Nothing is checked on the way out: an endpoint with port 0 or an empty address is written, but
  // relayEndpointFromJson refuses it.
  return {{"address", e.address},
          {"port", e.port},
          {"allocationId", allocationIdText(e.allocationId)},
          {"key", toBase64(e.key.data(), e.key.size())},
          {"connectData", toBase64(e.connectData.data(), e.connectData.size())},
          {"isHost", e.isHost},
          {"connectionType", e.connectionType}};
}

std::optional<RelayEndpoint> relayEndpointFromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  RelayEndpoint e;
  const auto string = [&](const char* f) { return j.contains(f) && j[f].is_string(); };
  if (!string("address") || !string("connectData") || !string("connectionType")) return std::nullopt;
  if (!j.contains("port") || !j["port"].is_number_unsigned() || !j.contains("isHost") || !j["isHost"].is_boolean())
    return std::nullopt;
  e.address = j["address"].get<std::string>();
  // Taken at 64 bits so the range check sees the real number: 65537 is refused, where a direct
  // cast to 16 bits would turn it into 1.
  const uint64_t port = j["port"].get<uint64_t>();
  if (e.address.empty() || e.address.size() > kMaxAddressSize || port == 0 || port > 65535) return std::nullopt;
  e.port = static_cast<uint16_t>(port);
  if (!exact(j, "allocationId", e.allocationId) || !exact(j, "key", e.key)) return std::nullopt;
  std::optional<std::vector<uint8_t>> token = fromBase64(j["connectData"].get<std::string>(), relay::kMaxTokenSize);
  if (!token || token->size() < relay::kMinTokenSize) return std::nullopt;
  e.connectData = std::move(*token);
  e.isHost = j["isHost"].get<bool>();
  e.connectionType = j["connectionType"].get<std::string>();
  if (e.connectionType.size() > 16) return std::nullopt;
  return e;
}

}  // namespace rl

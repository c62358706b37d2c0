#pragma once
// Texts of fixed capacity for replicated variables. FixedString<N> fits in N
// bytes as the game's data model names it: a length, then up to N - 3 bytes of
// UTF-8 (29 for FixedString32, 509 for FixedString512). A longer string
// is cut at the last whole character that fits, so a text never ends in half a
// character; the cut also stops before any malformed UTF-8 in the source.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/net_codec.h"
#include "engine/net/utf8.h"

namespace rl {

template <size_t Bytes>
class FixedString {
 public:
  static_assert(Bytes > 3 && Bytes - 3 <= UINT16_MAX);
  /// Most UTF-8 bytes the text holds.
  static constexpr size_t kCapacity = Bytes - 3;

  FixedString() = default;
  FixedString(std::string_view s) { assign(s); }  // NOLINT: converts like a string
  FixedString(const char* s) : FixedString(std::string_view(s)) {}

  /// Stores the longest whole-character prefix of s that fits; returns whether all of s fitted.
  bool assign(std::string_view s) {
    length_ = static_cast<uint16_t>(utf8::wholePrefixLength(s, kCapacity));
    std::copy_n(s.data(), length_, bytes_.data());
    return length_ == s.size();
  }

  std::string_view view() const { return {bytes_.data(), length_}; }
  std::string str() const { return std::string(view()); }
  size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }

  bool operator==(const FixedString& o) const { return view() == o.view(); }
  bool operator==(std::string_view s) const { return view() == s; }
  bool operator==(const char* s) const { return view() == s; }

 private:
  uint16_t length_ = 0;
  std::array<char, kCapacity> bytes_{};
};

using FixedString32 = FixedString<32>;
using FixedString512 = FixedString<512>;

/// Wire form: the byte length as u16, then the bytes. A length beyond the capacity
/// or bytes that are not well-formed UTF-8 make the record malformed.
template <size_t Bytes>
struct NetCodec<FixedString<Bytes>> : EqualByValue<FixedString<Bytes>> {
  static void write(ByteWriter& w, const FixedString<Bytes>& s) {
    w.u16(static_cast<uint16_t>(s.size()));
    w.bytes(s.view());
  }
  static void read(ByteReader& r, FixedString<Bytes>& s) {
    const uint16_t length = r.u16();
    if (length > FixedString<Bytes>::kCapacity) return r.fail();
    const std::string_view text = r.text(length);
    if (!r.ok() || !utf8::isValid(text)) return r.fail();
    s.assign(text);
  }
};

}  // namespace rl

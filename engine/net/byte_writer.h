#pragma once
// Appends little-endian values to a growing byte buffer: the one place where the
// wire's byte order is decided for writing.
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace rl {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v) { little(v); }
  void u32(uint32_t v) { little(v); }
  void u64(uint64_t v) { little(v); }
  void i32(int32_t v) { little(static_cast<uint32_t>(v)); }
  void f32(float v) { little(std::bit_cast<uint32_t>(v)); }
  /// 7 bits a byte, low bits first, the top bit set on every byte but the last:
  /// one byte below 128, five at most.
  void varU32(uint32_t v) {
    while (v >= 0x80) {
      out_.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    out_.push_back(static_cast<uint8_t>(v));
  }
  void bytes(std::span<const uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void bytes(std::string_view s) {
    bytes(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  }

  /// Offset of the next byte written; used to patch a length written before its body.
  size_t position() const { return out_.size(); }
  void patchU16(size_t at, uint16_t v) {
    out_[at] = static_cast<uint8_t>(v);
    out_[at + 1] = static_cast<uint8_t>(v >> 8);
  }

 private:
  template <class U>
  void little(U v) {
    for (size_t i = 0; i < sizeof(U); ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }

  std::vector<uint8_t>& out_;
};

}  // namespace rl

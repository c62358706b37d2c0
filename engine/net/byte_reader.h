#pragma once
// Reads little-endian values from bytes that came from a peer. Every read is
// bounds-checked; the first read past the end marks the reader failed, and from
// then on every read yields zero. Callers read a whole record and check ok() once.
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

namespace rl {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  uint8_t u8() { return static_cast<uint8_t>(little<1>()); }
  uint16_t u16() { return static_cast<uint16_t>(little<2>()); }
  uint32_t u32() { return static_cast<uint32_t>(little<4>()); }
  uint64_t u64() { return little<8>(); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() { return std::bit_cast<float>(u32()); }
  /// ByteWriter::varU32's form. Fails on more than five bytes, on bits beyond the
  /// 32nd and on a form longer than needed, so each value has exactly one encoding.
  uint32_t varU32() {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
      const uint8_t b = u8();
      if (!ok()) return 0;
      if (i == 4 && b > 0x0F) break;
      if (i > 0 && b == 0) break;  // a needless trailing zero byte
      v |= uint32_t{b & 0x7Fu} << (7 * i);
      if (!(b & 0x80)) return v;
    }
    fail();
    return 0;
  }

  /// The next n bytes as a view into the input (empty and failed if fewer remain).
  std::span<const uint8_t> bytes(size_t n) {
    if (!take(n)) return {};
    return data_.subspan(pos_ - n, n);
  }
  std::string_view text(size_t n) {
    auto b = bytes(n);
    return {reinterpret_cast<const char*>(b.data()), b.size()};
  }
  /// Everything not read yet.
  std::span<const uint8_t> rest() { return bytes(remaining()); }

  size_t remaining() const { return failed_ ? 0 : data_.size() - pos_; }
  bool ok() const { return !failed_; }
  /// True when every byte was read and no read failed: a record must fill its frame exactly.
  bool finished() const { return ok() && pos_ == data_.size(); }
  void fail() { failed_ = true; }

 private:
  bool take(size_t n) {
    if (failed_ || data_.size() - pos_ < n) {
      failed_ = true;
      return false;
    }
    pos_ += n;
    return true;
  }
  template <size_t N>
  uint64_t little() {
    if (!take(N)) return 0;
    uint64_t v = 0;
    for (size_t i = 0; i < N; ++i) v |= uint64_t{data_[pos_ - N + i]} << (8 * i);
    return v;
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace rl

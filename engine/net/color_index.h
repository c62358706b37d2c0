#pragma once
// A colour choice with a slot index. The index is the record's identity: two
// records with the same index are equal whatever their colours. Only r, g, b
// travel; reading fills them in place and keeps the receiver's own index.
#include <array>
#include <cstdint>
#include <span>

#include "engine/net/net_codec.h"
#include "engine/net/plausible_value.h"

namespace rl {

struct ColorIndex {
  float r = 0, g = 0, b = 0;
  int32_t index = 0;

  constexpr ColorIndex() = default;
  constexpr ColorIndex(float r_, float g_, float b_, int32_t index_)
      : r(r_), g(g_), b(b_), index(index_) {}

  constexpr bool equals(const ColorIndex& o) const { return index == o.index; }
  constexpr bool operator==(const ColorIndex& o) const { return equals(o); }

  /// Size of the wire form: r, g, b as little-endian IEEE-754 floats, no header.
  static constexpr size_t kWireSize = 12;
  std::array<uint8_t, kWireSize> toWire() const;
  /// Fills r, g, b from exactly kWireSize bytes; returns false (record untouched) otherwise.
  bool readWire(std::span<const uint8_t> bytes);
};

template <>
struct NetCodec<ColorIndex> {
  static void write(ByteWriter& w, const ColorIndex& c) { w.f32(c.r), w.f32(c.g), w.f32(c.b); }
  static void read(ByteReader& r, ColorIndex& c) {
    const float red = r.f32(), green = r.f32(), blue = r.f32();
    if (!r.ok()) return;
    c.r = red, c.g = green, c.b = blue;
  }
  static bool equal(const ColorIndex& a, const ColorIndex& b) { return a.equals(b); }
};

inline bool isPlausible(const ColorIndex& c) { return isPlausible(c.r) && isPlausible(c.g) && isPlausible(c.b); }

}  // namespace rl

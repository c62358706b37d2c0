/*
 * Converts a colour to and from its 12 wire bytes through its codec; the length is checked before
 * any read, so a wrong-sized input changes nothing.
 */
#include "engine/net/color_index.h"

#include <vector>

namespace rl {

std::array<uint8_t, ColorIndex::kWireSize> ColorIndex::toWire() const {
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  NetCodec<ColorIndex>::write(w, *this);
  std::array<uint8_t, kWireSize> out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

bool ColorIndex::readWire(std::span<const uint8_t> bytes) {
  if (bytes.size() != kWireSize) return false;
  ByteReader r(bytes);
  NetCodec<ColorIndex>::read(r, *this);
  return r.finished();
}

}  // namespace rl

/*
 * Decides on a name by converting the label to UTF-16 code units, checking their number and then
 * reading the low byte of each in order.
 */
#include "game/session/lobby_name_rule.h"

#include <cstdint>
#include <vector>

namespace rl {
namespace {

constexpr size_t kShortest = 2, kLongest = 12;
constexpr uint8_t kMarkerLowByte = 11;
constexpr uint8_t kLowest = '0', kHighest = 'z';

/// The UTF-16 code units of UTF-8 text; a byte that starts no sequence stands for itself.
std::vector<uint16_t> utf16Units(std::string_view text) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    const size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text adds its lead byte alone, so nothing is read past
    // the end.
    if (i + length > text.size() || length == 1) {
      units.push_back(b);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    uint32_t cp = b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    if (cp >= 0x10000) {
      // Above 0xFFFF a character takes two units: U+1F600 becomes 0xD83D, 0xDE00.
      cp -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(cp));
    }
    i += length;
  }
  return units;
}

}  // namespace

bool lobbyNameAccepted(std::string_view label) {
  const std::vector<uint16_t> units = utf16Units(label);
  // The end marker counts: "A" with it has 2 units and passes, while the marker alone has 1 and
  // fails.
  if (units.size() < kShortest || units.size() > kLongest) return false;
  for (uint16_t unit : units) {
    const auto low = static_cast<uint8_t>(unit & 0xFF);
    if (low == kMarkerLowByte) return true;
    if (low < kLowest || low > kHighest) return false;
  }
  return true;
}

}  // namespace rl

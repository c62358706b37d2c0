/*
 * No code point is ever decoded here. characterLength judges one character from the ranges its
 * bytes fall in, wholePrefixLength walks a text by those lengths, and isValid asks whether that
 * walk reaches the end.
 */
#include "engine/net/utf8.h"

#include <cstdint>

namespace rl::utf8 {
namespace {

bool inRange(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }
bool continuation(uint8_t b) { return inRange(b, 0x80, 0xBF); }

}  // namespace

// Needs at <= s.size(), as the unsigned subtraction below would wrap otherwise.
size_t characterLength(std::string_view s, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(s[at + i]); };
  const size_t left = s.size() - at;
  if (left == 0) return 0;
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;

  // Each lead byte allows a narrower range for the second byte, which is how
  // overlong forms, surrogates and code points past U+10FFFF are excluded.
  size_t length = 0;
  uint8_t secondLo = 0x80, secondHi = 0xBF;
  // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
  if (inRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (inRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) secondLo = 0xA0;
    if (lead == 0xED) secondHi = 0x9F;
  } else if (inRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) secondLo = 0x90;
    if (lead == 0xF4) secondHi = 0x8F;
  } else {
    return 0;
  }
  if (left < length || !inRange(byte(1), secondLo, secondHi)) return 0;
  for (size_t i = 2; i < length; ++i)
    if (!continuation(byte(i))) return 0;
  return length;
}

size_t wholePrefixLength(std::string_view s, size_t maxBytes) {
  size_t at = 0;
  while (at < s.size()) {
    const size_t n = characterLength(s, at);
    // A zero length must end the loop, since at would no longer advance.
    if (n == 0 || at + n > maxBytes) break;
    at += n;
  }
  return at;
}

bool isValid(std::string_view s) { return wholePrefixLength(s, s.size()) == s.size(); }

}  // namespace rl::utf8

/*
 * Counts and cuts UTF-8 text by telling continuation bytes (10xxxxxx) from the rest; lead bytes
 * are never validated, so malformed text is still stepped through, one to four bytes at a time.
 */
#include "engine/ui/utf8.h"

namespace rl {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// Byte length of the code point starting at `i`.
size_t codePointLength(std::string_view s, size_t i) {
  size_t n = 1;
  while (i + n < s.size() && isContinuation(static_cast<unsigned char>(s[i + n])) && n < 4) ++n;
  return n;
}

}  // namespace

size_t codePointCount(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); i += codePointLength(s, i)) ++count;
  return count;
}

std::string_view firstCodePoints(std::string_view s, size_t count) {
  size_t i = 0;
  for (size_t taken = 0; taken < count && i < s.size(); ++taken) i += codePointLength(s, i);
  return s.substr(0, i);
}

// Walks back over at most three continuation bytes to the start of the code point: for "a"
// followed by U+200B (four bytes), i goes 3, 2, 1 and "a" is left.
std::string_view withoutLastCodePoint(std::string_view s) {
  if (s.empty()) return s;
  size_t i = s.size() - 1;
  while (i > 0 && isContinuation(static_cast<unsigned char>(s[i])) && s.size() - i < 4) --i;
  return s.substr(0, i);
}

std::string withoutZeroWidthSpaces(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s.substr(i, kZeroWidthSpace.size()) == kZeroWidthSpace) {
      i += kZeroWidthSpace.size();
      continue;
    }
    out += s[i++];
  }
  return out;
}

}  // namespace rl

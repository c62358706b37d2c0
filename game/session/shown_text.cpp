/*
 * Copies text one whole UTF-8 character at a time, so the cut never splits a multi-byte sequence.
 */
#include "game/session/shown_text.h"

#include "engine/net/utf8.h"

namespace rl {

std::string shownText(std::string_view text, size_t maxCodePoints) {
  std::string shown;
  size_t kept = 0;
  for (size_t at = 0; at < text.size() && kept < maxCodePoints;) {
    const size_t length = utf8::characterLength(text, at);
    if (length == 0) break;
    const auto first = static_cast<unsigned char>(text[at]);
    const bool control = length == 1 && (first < 0x20 || first == 0x7F);
    if (!control) {
      shown.append(text.substr(at, length));
      // Dropped characters do not count: with a maximum of 2, a line break followed by "abc" gives
      // "ab".
      ++kept;
    }
    at += length;
  }
  return shown;
}

}  // namespace rl

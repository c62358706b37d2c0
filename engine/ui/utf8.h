#pragma once
// Small UTF-8 helpers for text widgets.
#include <cstddef>
#include <string>
#include <string_view>

namespace rl {

/// U+200B ZERO WIDTH SPACE, in UTF-8.
inline constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

/// Number of code points (a malformed sequence counts as one).
size_t codePointCount(std::string_view utf8);
/// The first `count` code points of the text.
std::string_view firstCodePoints(std::string_view utf8, size_t count);
/// The text without its last code point (empty stays empty).
std::string_view withoutLastCodePoint(std::string_view utf8);
/// The text with every U+200B removed.
std::string withoutZeroWidthSpaces(std::string_view utf8);

}  // namespace rl

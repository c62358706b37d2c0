#pragma once
// Text another player wrote (a lobby name, a version, a chat line, a rider
// name), made fit to show: malformed UTF-8 ends it, control characters
// (line breaks included) are dropped, and it is cut to a number of code points.
#include <string>
#include <string_view>

namespace rl {

std::string shownText(std::string_view text, size_t maxCodePoints);

}  // namespace rl

#pragma once
// Which typed names may name a hosted lobby.
//
// The text examined is the name input's whole display label, which ends with
// the zero-width space U+200B. Its length in UTF-16 code units must be 2 to
// 12. Then each code unit is read by its low 8 bits: 11 (the low byte of
// U+200B) ends the examination and the name is accepted; any other value
// outside 48 ... 122 (the digit zero to the small letter z) refuses it. So
// "Moto_1" is accepted and "moto 1" (the space) or "motoção" is refused.
#include <string_view>

namespace rl {

/// The display label's end marker.
inline constexpr std::string_view kInputEndMarker = "\u200B";

/// `label` is UTF-8; it is measured and examined as UTF-16 code units.
bool lobbyNameAccepted(std::string_view label);

}  // namespace rl

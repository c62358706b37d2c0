#pragma once
// A stored preference value and a key with its value, as the store lists them.
#include <cstdint>
#include <string>
#include <variant>

namespace rl {

/// A stored value; which alternative it holds is its kind (integer, float,
/// text). The game writes 32-bit integers only; an integer beyond 32 bits that
/// another program stored is kept as int64_t: the game's integer reads yield
/// their default for it, the command-line tool shows it whole.
using PrefValue = std::variant<int32_t, float, std::string, int64_t>;

struct PrefEntry {
  std::string key;
  PrefValue value;
};

}  // namespace rl

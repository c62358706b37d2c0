#pragma once
// A stored preference value and a key with its value, as the store lists them.
#include <cstdint>
#include <string>
#include <variant>

namespace rl {

/// A stored value; which alternative it holds is its kind (integer, float, text).
using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefEntry {
  std::string key;
  PrefValue value;
};

}  // namespace rl

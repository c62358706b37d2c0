/*
 * Converts between keys and their text names in both directions. Letters, digits and function keys
 * are computed from their position in the enum, while the other named keys come from one table
 * that both directions scan, so a name written by keyName reads back as the same key.
 */
#include "engine/core/key_names.h"

#include <array>
#include <utility>

namespace rl {

namespace {

constexpr std::array<std::pair<std::string_view, Key>, 11> kNamedKeys{{
    {"Space", Key::Space},
    {"Escape", Key::Escape},
    {"Return", Key::Return},
    {"Tab", Key::Tab},
    {"Backspace", Key::Backspace},
    {"LeftShift", Key::LeftShift},
    {"LeftCtrl", Key::LeftCtrl},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"Left", Key::Left},
    {"Right", Key::Right},
}};

// The enum lists A..Z, then Num0..Num9, then F1..F12 in order, so those
// names map by offset.
Key offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

std::optional<Key> functionKey(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
  int number = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // "F12" builds 1, then 12, and maps to F1 plus 11. A leading zero is refused, so "F05" is no
  // second spelling of "F5"; "F0" and "F13" fail the range.
  if (number < 1 || number > 12 || name[1] == '0') return std::nullopt;
  return offset(Key::F1, number - 1);
}

}  // namespace

std::string keyName(Key key) {
  const int k = static_cast<int>(key);
  if (key >= Key::A && key <= Key::Z) return std::string(1, static_cast<char>('A' + k - static_cast<int>(Key::A)));
  if (key >= Key::Num0 && key <= Key::Num9) return std::string(1, static_cast<char>('0' + k - static_cast<int>(Key::Num0)));
  if (key >= Key::F1 && key <= Key::F12) return "F" + std::to_string(k - static_cast<int>(Key::F1) + 1);
  for (const auto& [name, named] : kNamedKeys)
    if (named == key) return std::string(name);
  return "";
}

std::optional<Key> keyByName(std::string_view name) {
  // One-character names are settled here, so "F" is the letter key and a lowercase "a" gives
  // nullopt.
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'A' && c <= 'Z') return offset(Key::A, c - 'A');
    if (c >= '0' && c <= '9') return offset(Key::Num0, c - '0');
    return std::nullopt;
  }
  for (const auto& [keyName, key] : kNamedKeys)
    if (keyName == name) return key;
  return functionKey(name);
}

}  // namespace rl

/*
 * Translates SDL scancodes to engine keys, by arithmetic for the runs of letters, digits 1 to 9
 * and F1 to F12, and by a switch for single keys and those that share an engine key.
 */
#include "engine/window/key_map.h"

namespace rl {

std::optional<Key> keyFromScancode(SDL_Scancode s) {
  // Needs Key to list each run consecutively in SDL's order: SDL_SCANCODE_C lies 2 past A and
  // becomes Key::A + 2, so reordering Key would silently remap the keyboard.
  auto offset = [](Key first, int n) { return static_cast<Key>(static_cast<int>(first) + n); };
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return offset(Key::A, s - SDL_SCANCODE_A);
  // SDL orders the digit row 1..9 then 0.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return offset(Key::Num1, s - SDL_SCANCODE_1);
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return offset(Key::F1, s - SDL_SCANCODE_F1);
  switch (s) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    default: return std::nullopt;
  }
}

}  // namespace rl

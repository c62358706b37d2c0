#pragma once
// One pointer's event as widgets receive it. Positions are screen pixels,
// origin at the top-left corner, y down (as the window and touch input report them).
#include "engine/math/vector.h"

namespace rl {

/// Pointer id of the mouse; touches use their own ids (0, 1, ...).
inline constexpr int kMousePointerId = -1;

struct PointerEvent {
  int pointerId = 0;
  Vec2 position;       // where the pointer is now
  Vec2 pressPosition;  // where it went down
  Vec2 delta;          // movement since the previous event of this pointer
};

}  // namespace rl

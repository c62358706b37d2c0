#pragma once
// The visible widgets of a game in the order they are drawn (bottom first),
// which is also the order hit tests search backwards: world-space canvases
// from far to near, then screen-space canvases by sortingOrder; within a
// canvas, depth-first in child order, an object's elements in attach order.
#include <optional>
#include <vector>

#include "engine/ui/rect.h"

namespace rl {

class Game;
class UiElement;

struct DrawEntry {
  UiElement* element;
  Rect rect;                 // screen pixels
  float scale;               // pixels per canvas unit
  std::optional<Rect> clip;  // set when an ancestor clips its children
};

std::vector<DrawEntry> collectDrawOrder(Game& game);

}  // namespace rl

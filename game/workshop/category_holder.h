#pragma once
// CategoryHolder: what a category entry of the workshop list stands for.
// Pressing the entry frames the category with the workshop camera (its
// pivot, its orbit) and lists its pieces; the framing stays until the camera
// is reset (stepping back from the piece list, or leaving).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace rl {

class Category;

class CategoryHolder : public Component {
 public:
  Ref<Category> category;

  /// The entry's press.
  void GetPieces();
};

}  // namespace rl

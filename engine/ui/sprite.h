#pragma once
// A picture an Image shows. Pictures are made in code (icons, swatches) as
// RGBA pixels; the renderer turns them into textures when first drawn. A
// sprite with no pixels draws as a plain rectangle in the image's colour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rl {

struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom; may be empty
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace rl

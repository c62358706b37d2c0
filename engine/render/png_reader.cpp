/*
 * Decodes a PNG held in memory in two libpng steps. The first reads the header, whose size is
 * checked against maxSide; only then is the pixel buffer allocated and the second step run to fill
 * it.
 */
#include "engine/render/png_reader.h"

#include <png.h>

namespace rl {

std::optional<PixelImage> decodePNG(std::span<const uint8_t> bytes, int maxSide, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    error = std::string("not a PNG picture: ") + png.message;
    return std::nullopt;
  }
  if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(maxSide) ||
      png.height > static_cast<png_uint_32>(maxSide)) {
    error = "picture of " + std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels is too large";
    // The begin call left libpng state behind that the finish call would have released, so leaving
    // early has to free it.
    png_image_free(&png);
    return std::nullopt;
  }
  // Makes libpng convert grey, palette or RGB pictures to four 8-bit channels. It must be set
  // before PNG_IMAGE_SIZE, which depends on it: 10 x 5 pixels take 200 bytes.
  png.format = PNG_FORMAT_RGBA;
  PixelImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.channels = 4;
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    error = std::string("broken PNG picture: ") + png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

}  // namespace rl

#pragma once
// A dependency-free PNG encoder: 8-bit RGB or RGBA, no filtering, the image
// data in stored (uncompressed) deflate blocks. Files come out about as large
// as the raw pixels, which is fine for screenshots and test images.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rl {

/// Pixels in rows from the top, `channels` (3 = RGB, 4 = RGBA) bytes each.
struct PixelImage {
  int width = 0, height = 0, channels = 3;
  std::vector<uint8_t> pixels;

  const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

/// The bytes of a PNG file holding `image`.
std::vector<uint8_t> encodePNG(const PixelImage& image);
/// Writes `image` to `path`; false when the file cannot be written.
bool writePNG(const std::string& path, const PixelImage& image);

/// CRC-32 (ISO 3309, as PNG chunks use) and Adler-32 (as zlib streams end with).
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
uint32_t adler32(std::span<const uint8_t> bytes, uint32_t adler = 1);

}  // namespace rl

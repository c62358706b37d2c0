#pragma once
// Test-side PNG reading through zlib, an implementation independent of the
// engine's writer: 8-bit RGB/RGBA, unfiltered scanlines (what the writer makes).
#include <optional>
#include <string>
#include <vector>

#include "engine/render/png_writer.h"

namespace rl::test {

struct PngChunk {
  std::string type;
  std::vector<uint8_t> data;
  bool crcMatches = false;
};

/// The chunks of a PNG byte stream, or nullopt when the signature is wrong.
std::optional<std::vector<PngChunk>> readChunks(const std::vector<uint8_t>& bytes);
/// The image, or nullopt when anything does not decode.
std::optional<PixelImage> decodePNG(const std::vector<uint8_t>& bytes);
std::optional<PixelImage> readPNG(const std::string& path);

}  // namespace rl::test

#pragma once
// Decoding PNG files from untrusted bytes (pictures fetched from the net):
// the size is checked from the header before any pixel is decoded, so a
// small file that claims a huge picture costs nothing. Decoding goes
// through libpng's simplified API, which reports bad data as an error
// instead of jumping out.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/png_writer.h"

namespace rl {

/// The picture as 8-bit RGBA rows from the top, or nothing (with the reason
/// in `error`) when the bytes are not a PNG or it is wider or taller than `maxSide`.
std::optional<PixelImage> decodePNG(std::span<const uint8_t> bytes, int maxSide, std::string& error);

}  // namespace rl

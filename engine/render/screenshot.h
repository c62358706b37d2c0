#pragma once
// Reading back what the GL backend drew, for --screenshot and pixel tests.
#include <string>

#include "engine/render/png_writer.h"

namespace rl {

/// The RGB pixels of the window's back buffer (rows from the top), as big as
/// the current viewport. Needs a current GL context; call after a frame is
/// drawn and before it is presented.
PixelImage readFramebuffer();
/// readFramebuffer() written as a PNG; false when the file cannot be written.
bool writeScreenshotPNG(const std::string& path);

}  // namespace rl

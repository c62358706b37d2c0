/*
 * Copies the GL back buffer into an RGB image with the top row first, and can write it as a PNG.
 */
#include "engine/render/screenshot.h"

#include "engine/render/gl/gl.h"

namespace rl {

PixelImage readFramebuffer() {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  PixelImage img;
  img.width = viewport[2];
  img.height = viewport[3];
  img.channels = 3;
  img.pixels.resize(size_t(img.width) * img.height * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // GL pads rows to 4 bytes by default: a row 5 pixels wide is 15 bytes but would take 16,
  // overrunning the tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGB, GL_UNSIGNED_BYTE, img.pixels.data());
  // OpenGL's rows run from the bottom; images run from the top.
  size_t row = size_t(img.width) * 3;
  for (int y = 0; y < img.height / 2; ++y)
    std::swap_ranges(img.pixels.begin() + y * row, img.pixels.begin() + (y + 1) * row,
                     img.pixels.begin() + (img.height - 1 - y) * row);
  return img;
}

bool writeScreenshotPNG(const std::string& path) { return writePNG(path, readFramebuffer()); }

}  // namespace rl

/*
 * Keeps one texture per pixel buffer address, so drawing the same picture again needs no upload.
 * get() compares a sampled fingerprint because a buffer's contents can change while its address
 * stays the same, and it stamps the entry with the current frame; endFrame() advances that frame
 * and drops entries left idle too long.
 */
#include "engine/render/gl/gl_image_cache.h"

namespace rl {
namespace {

/// FNV-1a over the size and 64 pixels spread over the picture.
uint64_t fingerprintOf(int width, int height, const uint8_t* rgba) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
  };
  mix(static_cast<uint64_t>(width) << 32 | static_cast<uint32_t>(height));
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  for (uint64_t k = 0; k < 64; ++k) {
    // Samples are evenly spaced and stay inside the picture: 640 pixels give 0, 10, up to 630,
    // while 16 pixels are each read four times.
    const uint8_t* p = rgba + (pixels * k / 64) * 4;
    mix(static_cast<uint64_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint64_t>(p[3]) << 24);
  }
  return h;
}

}  // namespace

GlImageCache::~GlImageCache() {
  for (auto& [pixels, entry] : entries_) glDeleteTextures(1, &entry.texture);
}

GLuint GlImageCache::get(int width, int height, const uint8_t* rgba) {
  // Returns before the map is touched, so unusable input leaves no entry behind.
  if (!rgba || width <= 0 || height <= 0) return 0;
  Entry& entry = entries_[rgba];
  const uint64_t fingerprint = fingerprintOf(width, height, rgba);
  if (entry.texture && entry.fingerprint != fingerprint) {
    glDeleteTextures(1, &entry.texture);
    entry.texture = 0;
  }
  if (!entry.texture) {
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    entry.width = width;
    entry.height = height;
    entry.fingerprint = fingerprint;
  }
  entry.lastUsed = frame_;
  return entry.texture;
}

void GlImageCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // The counter has already advanced, so an entry used in the frame just ended has age 1, not 0.
    if (frame_ - it->second.lastUsed <= kIdleFrames) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.texture);
    // erase() returns the next entry, which is why the loop header does not step the iterator.
    it = entries_.erase(it);
  }
}

}  // namespace rl

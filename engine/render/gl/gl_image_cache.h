#pragma once
// GPU textures of the UI's pictures (RGBA pixels made in code), uploaded on
// first draw. A picture is known by the address of its pixels, its size and
// a fingerprint of sampled pixels: a new picture whose pixels happen to land
// where a freed one's were gets its own texture. Textures not
// drawn for kIdleFrames frames are freed, so pictures that come and go
// (scene changes, rebuilt icons) never pile up on the GPU.
#include <cstdint>
#include <unordered_map>

#include "engine/render/gl/gl.h"

namespace rl {

class GlImageCache {
 public:
  static constexpr int kIdleFrames = 120;

  GlImageCache() = default;
  ~GlImageCache();
  GlImageCache(const GlImageCache&) = delete;
  GlImageCache& operator=(const GlImageCache&) = delete;

  /// The texture of `width` x `height` pixels at `rgba` (rows top to bottom).
  GLuint get(int width, int height, const uint8_t* rgba);
  /// Counts a frame and frees textures idle too long.
  void endFrame();

 private:
  struct Entry {
    GLuint texture = 0;
    int width = 0, height = 0;
    uint64_t fingerprint = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<const uint8_t*, Entry> entries_;
  uint64_t frame_ = 0;
};

}  // namespace rl

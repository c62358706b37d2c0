#pragma once
// Depth texture the light's view is drawn into, read back with hardware
// depth comparison (sampler2DShadow) so every tap is already a 2x2 filter.
#include "engine/render/gl/gl.h"

namespace rl {

class GlShadowMap {
 public:
  GlShadowMap() = default;
  ~GlShadowMap();
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;

  /// Binds the map as the draw target at `size` x `size`, (re)making it when
  /// the size changed, and clears it to the far plane.
  void beginPass(int size);
  GLuint texture() const { return texture_; }
  int size() const { return size_; }

 private:
  void release();
  GLuint texture_ = 0, framebuffer_ = 0;
  int size_ = 0;
};

}  // namespace rl

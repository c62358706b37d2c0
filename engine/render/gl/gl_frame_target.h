#pragma once
// Where the scene is drawn. With antialiasing the scene goes into an
// off-screen multisampled framebuffer that is resolved into the window's;
// this is what lets the quality level change MSAA while the game runs
// (the window's own framebuffer is fixed when its context is made).
#include "engine/render/gl/gl.h"

namespace rl {

class GlFrameTarget {
 public:
  GlFrameTarget() = default;
  ~GlFrameTarget();
  GlFrameTarget(const GlFrameTarget&) = delete;
  GlFrameTarget& operator=(const GlFrameTarget&) = delete;

  /// Binds the target for a width x height frame with `samples` per pixel
  /// (0 or 1: straight into the window's framebuffer).
  void begin(int width, int height, int samples);
  /// Resolves into the window's framebuffer, which is left bound.
  void end();
  int samples() const { return samples_; }

 private:
  void release();
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
  bool offscreen_ = false;
};

}  // namespace rl

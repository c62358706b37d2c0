/*
 * Draws either straight into the window's framebuffer or into a multisampled one built here.
 * begin() makes the choice and stores it in offscreen_, and end() reads it to know whether to
 * resolve, so the two belong together around each frame's drawing.
 */
#include "engine/render/gl/gl_frame_target.h"

#include <algorithm>

namespace rl {

GlFrameTarget::~GlFrameTarget() { release(); }

void GlFrameTarget::release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a repeated release() harmless.
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = samples_ = 0;
}

void GlFrameTarget::begin(int width, int height, int samples) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Clamping before the comparison below matters: if 8 samples are asked for and the driver allows
  // 4, samples_ holds 4 and the buffers are not rebuilt each frame.
  samples = std::min(samples, int(maxSamples));
  offscreen_ = samples > 1;
  if (!offscreen_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    if (width != width_ || height != height_ || samples != samples_) {
      release();
      width_ = width, height_ = height, samples_ = samples;
      glGenRenderbuffers(1, &color_);
      glBindRenderbuffer(GL_RENDERBUFFER, color_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
      glGenRenderbuffers(1, &depth_);
      glBindRenderbuffer(GL_RENDERBUFFER, depth_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
      glGenFramebuffers(1, &framebuffer_);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  }
  glViewport(0, 0, width, height);
}

void GlFrameTarget::end() {
  if (offscreen_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisample resolve needs source and destination rectangles of the same size. Only colour
    // is copied, so the window's depth buffer does not receive the scene's depth.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace rl

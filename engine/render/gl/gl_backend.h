#pragma once
// OpenGL 3.3 core drawing of a frame: a depth pass from the main light into
// the shadow map, then one forward pass (sky, then every item lit, shadowed,
// emitting and fogged) into the frame target, resolved into the window's
// framebuffer. Needs the window's GL context current for its whole life.
#include <memory>

#include "engine/render/gl/gl_frame_target.h"
#include "engine/render/gl/gl_image_cache.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_shadow_map.h"
#include "engine/render/render_backend.h"

namespace rl {

class Log;

class GlBackend : public RenderBackend {
 public:
  explicit GlBackend(Log& log);
  ~GlBackend() override;

  bool drawsPixels() const override { return true; }
  void drawScene(const FrameView& view, const DrawList& list) override;

  void initImGui() override;
  void shutdownImGui() override;
  void newImGuiFrame() override;
  void drawImGui(ImDrawData* data) override;
  void* imageTexture(int width, int height, const uint8_t* rgba) override;

 private:
  void drawShadowPass(const FrameView& view, const DrawList& list);
  void drawSky(const FrameView& view);
  void drawForward(const FrameView& view, const DrawList& list);
  void drawItem(const DrawItem& item);

  Log& log_;
  GlProgram shadowProgram_, skyProgram_, forwardProgram_;
  GlMeshCache meshes_;
  GlImageCache images_;
  GlShadowMap shadowMap_;
  GlFrameTarget target_;
  GLuint emptyVertexArray_ = 0;  // the sky's triangle has no attributes
  bool imguiReady_ = false;
};

}  // namespace rl

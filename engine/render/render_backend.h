#pragma once
#include <cstdint>
// What draws a gathered frame. The GL backend draws into the window's
// framebuffer; the headless backend draws nothing, so a game without a
// display runs the very same scene logic.
#include "engine/render/frame.h"

struct ImDrawData;

namespace rl {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// True when frames reach pixels (screenshots are possible).
  virtual bool drawsPixels() const = 0;
  virtual void drawScene(const FrameView& view, const DrawList& list) = 0;

  // The UI's renderer: set up and torn down with the ImGui context current.
  virtual void initImGui() {}
  virtual void shutdownImGui() {}
  virtual void newImGuiFrame() {}
  virtual void drawImGui(ImDrawData* /*data*/) {}
  /// The UI texture (an ImGui texture id) of a picture of RGBA pixels, rows
  /// top to bottom; nullptr where nothing is drawn. Valid for this frame.
  virtual void* imageTexture(int /*width*/, int /*height*/, const uint8_t* /*rgba*/) { return nullptr; }
};

class HeadlessBackend : public RenderBackend {
 public:
  bool drawsPixels() const override { return false; }
  void drawScene(const FrameView&, const DrawList&) override {}
};

}  // namespace rl

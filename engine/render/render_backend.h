#pragma once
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
};

class HeadlessBackend : public RenderBackend {
 public:
  bool drawsPixels() const override { return false; }
  void drawScene(const FrameView&, const DrawList&) override {}
};

}  // namespace rl

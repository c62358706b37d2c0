#pragma once
// The rendering system of a game: each frame's render() gathers what the main
// camera sees (FrameView + DrawList), has the backend draw it, then runs the
// UI overlays inside an ImGui frame and draws that on top. With a backend that
// draws no pixels (headless) the scene is neither gathered nor drawn.
//
// A game gets one with renderOf(game); it starts with the headless backend
// and the window layer swaps in the GL one while a window is open.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/frame.h"
#include "engine/render/imgui_layer.h"
#include "engine/render/render_backend.h"

namespace rl {

class Game;

class Renderer : public System {
 public:
  using OverlayId = int;

  explicit Renderer(Game& game);
  ~Renderer() override;

  /// Replaces the backend (tearing the old one's UI renderer down first).
  void setBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& backend() { return *backend_; }

  /// The game's ImGui context (made on first use).
  ImGuiLayer& imgui();
  /// Whether the ImGui context has been made (without making it).
  bool hasImGui() const { return imgui_.created(); }
  /// `draw` runs every rendered frame inside the ImGui frame, after the 3D
  /// scene is drawn, in ascending `order` (ties: in the order added). Adding
  /// an overlay makes the ImGui context.
  OverlayId addOverlay(std::function<void()> draw, int order = 0);
  void removeOverlay(OverlayId id);

  /// `see` runs each time a frame is gathered, with its view, before the
  /// renderers are collected: what it poses or places is drawn as it left it
  /// (an animation culled out of view catches up as it comes into view). A
  /// backend that draws no pixels gathers no frames, so `see` never runs there
  /// unless the last frame is asked for.
  void addViewObserver(std::function<void(const FrameView&)> see);

  void render() override;
  /// Whether the last render() is worth presenting: not while a scene load is
  /// pending (the frame shows a scene about to be replaced, or nothing before
  /// the first), nor through a main camera that is waiting. A window presents
  /// only such frames, so the first of a scene already shows what its camera
  /// is there to show, never a black or passing view.
  bool lastFrameWorthShowing() const { return worthShowing_; }

  /// What the last render() drew. A backend that draws no pixels gets no
  /// frames at all (nothing would be shown); asking for them then gathers
  /// what the scene would draw now.
  const FrameView& lastView();
  const DrawList& lastDrawList();

 private:
  void ensureImGuiBackend();
  void gatherFrame();
  void drawOverlays();

  struct Overlay {
    OverlayId id;
    int order;
    std::function<void()> draw;
  };

  Game& game_;
  ImGuiLayer imgui_;
  std::unique_ptr<RenderBackend> backend_;
  bool backendHasImGui_ = false;
  std::vector<Overlay> overlays_;
  OverlayId nextOverlayId_ = 1;
  std::vector<std::function<void(const FrameView&)>> viewObservers_;
  FrameView view_;
  DrawList list_;
  bool gathered_ = false;  // view_ and list_ hold the current frame
  bool worthShowing_ = false;
};

/// The game's Renderer, added (headless) on first call.
Renderer& renderOf(Game& game);

}  // namespace rl

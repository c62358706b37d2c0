/*
 * Draws a frame in a fixed order: the 3D scene first, then the overlays inside one ImGui frame.
 * gathered_ ties the shared view_ and list_ to the current frame: render() clears it and
 * gatherFrame() sets it, whether called by render() or by the accessors of the last frame.
 * backendHasImGui_ records that the current backend was set up for ImGui, so it is set up once and
 * shut down before it is replaced or destroyed.
 */
#include "engine/render/renderer.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/game.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"

namespace rl {

Renderer::Renderer(Game& game)
    : game_(game), imgui_(game.log()), backend_(std::make_unique<HeadlessBackend>()) {}

Renderer::~Renderer() {
  if (backendHasImGui_) {
    imgui_.makeCurrent();
    backend_->shutdownImGui();
  }
}

void Renderer::setBackend(std::unique_ptr<RenderBackend> backend) {
  if (backendHasImGui_) {
    imgui_.makeCurrent();
    backend_->shutdownImGui();
    backendHasImGui_ = false;
  }
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
  // drawOverlays() checks for the context alone, not for backendHasImGui_, so a new backend must
  // be set up here when a context already exists.
  if (imgui_.created()) ensureImGuiBackend();
}

ImGuiLayer& Renderer::imgui() {
  ensureImGuiBackend();
  return imgui_;
}

void Renderer::ensureImGuiBackend() {
  imgui_.context();
  if (!backendHasImGui_) {
    backend_->initImGui();
    backendHasImGui_ = true;
  }
}

Renderer::OverlayId Renderer::addOverlay(std::function<void()> draw, int order) {
  ensureImGuiBackend();
  OverlayId id = nextOverlayId_++;
  // upper_bound lands after entries of equal order, which keeps ties in the order added: order 0
  // added to 0, 0, 5 goes in at index 2.
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                             [](int v, const Overlay& e) { return v < e.order; });
  overlays_.insert(at, Overlay{id, order, std::move(draw)});
  return id;
}

void Renderer::removeOverlay(OverlayId id) {
  std::erase_if(overlays_, [&](const Overlay& o) { return o.id == id; });
}

void Renderer::addViewObserver(std::function<void(const FrameView&)> see) { viewObservers_.push_back(std::move(see)); }

void Renderer::render() {
  gathered_ = false;
  // A frame drawn while a scene load waits for the end of the frame shows a
  // scene about to be replaced (or none yet, before the first).
  const Camera* main = Camera::main(game_);
  worthShowing_ = !game_.scenes().loadPending() && !(main && main->waiting());
  if (backend_->drawsPixels()) {
    gatherFrame();
    backend_->drawScene(view_, list_);
  }
  if (imgui_.created()) drawOverlays();
}

void Renderer::gatherFrame() {
  view_ = buildFrameView(game_);
  for (const auto& see : viewObservers_) see(view_);
  collectDrawItems(game_, view_, list_);
  gathered_ = true;
}

const FrameView& Renderer::lastView() {
  if (!gathered_) gatherFrame();
  return view_;
}

const DrawList& Renderer::lastDrawList() {
  if (!gathered_) gatherFrame();
  return list_;
}

void Renderer::drawOverlays() {
  imgui_.beginFrame(game_.time().unscaledDeltaTime(), game_.input(),
                    [this] { backend_->newImGuiFrame(); });
  // An overlay may add or remove overlays; those changes apply from the next frame.
  std::vector<std::function<void()>> draws;
  // Running copies keeps the loop valid, and the running function alive, when a draw changes
  // overlays_.
  draws.reserve(overlays_.size());
  for (const Overlay& o : overlays_) draws.push_back(o.draw);
  for (auto& draw : draws) draw();
  backend_->drawImGui(imgui_.endFrame());
}

Renderer& renderOf(Game& game) {
  if (Renderer* r = game.system<Renderer>()) return *r;
  return game.addSystem(std::make_unique<Renderer>(game));
}

}  // namespace rl

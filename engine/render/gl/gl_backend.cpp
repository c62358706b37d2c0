/*
 * Turns a FrameView and its DrawList into OpenGL calls. drawScene fills the shadow map first
 * because the forward pass samples it, then draws the sky and the items in view into the frame
 * target and resolves that into the window. The UI goes its own way through newImGuiFrame and
 * drawImGui, which skip ImGui unless initImGui succeeded. Passes share one GL context, so each
 * sets the depth and culling state it depends on instead of assuming the last one's.
 */
#include "engine/render/gl/gl_backend.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "engine/core/log.h"
#include "engine/render/gl/shaders.h"

namespace rl {

namespace {

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// Offsets that keep a surface from shadowing itself: a slope-scaled depth
// offset in the light's pass plus a push along the normal when looking up.
constexpr float kPolygonOffsetFactor = 2.0f;
constexpr float kPolygonOffsetUnits = 4.0f;
constexpr float kNormalOffsetTexels = 1.5f;

}  // namespace

GlBackend::GlBackend(Log& log)
    : log_(log),
      shadowProgram_(log, "shadow", shaders::kShadowVertex, shaders::kShadowFragment),
      skyProgram_(log, "sky", shaders::kSkyVertex, shaders::kSkyFragment),
      forwardProgram_(log, "forward", shaders::kForwardVertex, shaders::kForwardFragment) {
  glGenVertexArrays(1, &emptyVertexArray_);
}

GlBackend::~GlBackend() {
  // The members free their own GL objects after this body has run, so the context must stay
  // current until the whole object is gone.
  if (imguiReady_) shutdownImGui();
  glDeleteVertexArrays(1, &emptyVertexArray_);
}

void GlBackend::drawScene(const FrameView& view, const DrawList& list) {
  // Comes before the size check, so the sweep also happens on frames with no area to draw into.
  meshes_.sweep();
  int w = int(view.screenSize.x), h = int(view.screenSize.y);
  if (w <= 0 || h <= 0) return;
  if (view.shadow.mode != LightShadows::None) drawShadowPass(view, list);

  // Must follow the shadow pass, which leaves framebuffer 0 bound; begin() selects the scene's
  // framebuffer and viewport.
  target_.begin(w, h, view.msaaSamples);
  // A scissor box left enabled would limit the clear, and a closed depth mask would keep it from
  // resetting depth.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view.hasCamera) {
    drawSky(view);
    drawForward(view, list);
  }
  target_.end();
  glViewport(0, 0, w, h);
}

void GlBackend::drawShadowPass(const FrameView& view, const DrawList& list) {
  shadowMap_.beginPass(view.shadow.mapSize);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both faces go in: thin planes and open meshes must cast too.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(kPolygonOffsetFactor, kPolygonOffsetUnits);
  shadowProgram_.use();
  for (const DrawItem& item : list.items) {
    // The list also holds items that are in view but cast nothing into the shadow box.
    if (!item.castShadows) continue;
    shadowProgram_.set("uLightModelViewProjection", view.shadow.lightViewProjection * item.model);
    drawItem(item);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::drawSky(const FrameView& view) {
  glDisable(GL_DEPTH_TEST);
  // The sky leaves depth at its cleared value, so items drawn later with GL_LESS cover it. The
  // mask is opened again below because the forward pass has to write depth.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  skyProgram_.use();
  skyProgram_.set("uInverseViewProjection", view.viewProjection.inverse());
  skyProgram_.set("uSkyTop", rgb(view.skyTop));
  skyProgram_.set("uSkyHorizon", rgb(view.skyHorizon));
  skyProgram_.set("uSkyGround", rgb(view.skyBelowHorizon));
  // The core profile needs a vertex array bound even for a draw that reads no attributes.
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void GlBackend::drawForward(const FrameView& view, const DrawList& list) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Front faces wind clockwise in the engine's frame, and the view's z flip
  // keeps them clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);

  GlProgram& p = forwardProgram_;
  p.use();
  p.set("uViewProjection", view.viewProjection);
  p.set("uCameraPosition", view.cameraPosition);
  p.set("uToLight", view.toLight);
  // Without a light, toLight still holds its default of straight up, so the colour is sent as
  // black.
  p.set("uLightColor", view.hasLight ? rgb(view.lightColor) : Vec3{});
  p.set("uAmbientSky", rgb(view.ambientSky));
  p.set("uAmbientGround", rgb(view.ambientGround));
  p.set("uFogColor", rgb(view.fogColor));
  p.set("uFogRange", view.fog ? Vec2{view.fogStart, view.fogEnd} : Vec2{0, 0});

  const ShadowView& s = view.shadow;
  // 0 is off, 1 is hard, and 2 stands for the remaining modes.
  int shadowMode = s.mode == LightShadows::None ? 0 : (s.mode == LightShadows::Hard ? 1 : 2);
  p.set("uShadowMode", shadowMode);
  if (shadowMode) {
    float texel = 1.f / float(s.mapSize);
    p.set("uLightViewProjection", s.lightViewProjection);
    p.set("uShadowTexel", Vec2{texel, texel});
    // 2 * halfExtent * texel is the width of one shadow texel in metres: a half extent of 150 on a
    // 1500-texel map gives 0.2 m, so the offset is 0.3 m. It grows with the shadow distance and
    // shrinks with a finer map.
    p.set("uShadowNormalOffset", kNormalOffsetTexels * 2 * s.halfExtent * texel);
    p.set("uShadowStrength", s.strength);
    p.set("uShadowDistance", s.distance);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
    // A sampler uniform takes the texture unit's number, here the 0 of GL_TEXTURE0, not the
    // texture's name.
    p.set("uShadowMap", 0);
  }
  for (const DrawItem& item : list.items) {
    // Items out of view are in the list only as shadow casters.
    if (!item.inView) continue;
    p.set("uModel", item.model);
    // Under uneven scale the model matrix itself would tilt normals off their surfaces.
    p.set("uNormalMatrix", Mat3::normalMatrix(item.model));
    p.set("uColor", item.color);
    p.set("uEmission", rgb(item.emission));
    p.set("uReceiveShadows", item.receiveShadows ? 1 : 0);
    drawItem(item);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
}

void GlBackend::drawItem(const DrawItem& item) {
  const GlMesh& m = meshes_.get(item.mesh);
  const SubMesh& sm = item.mesh->subMesh(item.subMesh);
  if (sm.indexCount == 0) return;
  glBindVertexArray(m.vao);
  // With an index buffer bound, the last argument is a byte offset into it, not a pointer:
  // firstIndex 36 becomes 36 * 4 = 144.
  glDrawElements(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(uintptr_t(sm.firstIndex) * sizeof(uint32_t)));
}

void GlBackend::initImGui() {
  imguiReady_ = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!imguiReady_) log_.error("the UI renderer (ImGui OpenGL 3) did not start");
}

void GlBackend::shutdownImGui() {
  // Makes a second call harmless, so the owner may shut the UI down before the destructor does.
  if (!imguiReady_) return;
  ImGui_ImplOpenGL3_Shutdown();
  imguiReady_ = false;
}

void GlBackend::newImGuiFrame() {
  if (imguiReady_) ImGui_ImplOpenGL3_NewFrame();
}

void GlBackend::drawImGui(ImDrawData* data) {
  if (imguiReady_ && data) ImGui_ImplOpenGL3_RenderDrawData(data);
  // Has to come after the draw, since it can delete textures. It runs even when the UI did not
  // start, so cached images still age.
  images_.endFrame();
}

void* GlBackend::imageTexture(int width, int height, const uint8_t* rgba) {
  // ImGui's OpenGL renderer takes the GL texture name as its texture id.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(images_.get(width, height, rgba)));
}

}  // namespace rl

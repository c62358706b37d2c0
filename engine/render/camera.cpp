/*
 * Picks the camera a game is seen through and turns world points into pixels with it. Camera::main
 * keeps its choice in the game's context, and the free worldToScreen asks it for the camera, then
 * calls worldToScreenPoint, which rebuilds both matrices from the current screen size and
 * transform.
 */
#include "engine/render/camera.h"

#include "engine/core/game.h"

namespace rl {

namespace {

// Class-wide memory of Camera::main, per game.
struct MainCamera {
  Ref<Camera> camera;
  int frame = -1;
};

bool usable(Camera* c) { return c && c->isActiveAndEnabled(); }

Camera* findMain(Game& game) {
  Camera* firstUsable = nullptr;
  Camera* tagged = game.findFirst<Camera>([&](Camera& c) {
    if (!c.enabled()) return false;
    if (!firstUsable) firstUsable = &c;
    return c.gameObject().compareTag(Camera::kMainCameraTag);
  });
  return tagged ? tagged : firstUsable;
}

float aspectOf(Vec2 screen) { return screen.y > 0 ? screen.x / screen.y : 1.f; }

}  // namespace

Camera* Camera::main(Game& game) {
  MainCamera& cache = game.context().get<MainCamera>();
  int frame = game.time().frameCount();
  // A failed search is not remembered: while there is no camera, each call in the same frame
  // searches again.
  if (cache.frame != frame || !usable(cache.camera.get())) {
    cache.camera = Ref<Camera>(findMain(game));
    cache.frame = frame;
  }
  return cache.camera.get();
}

Mat4 Camera::viewMatrix() const {
  return Mat4::toGlView(Mat4::view(transform().position(), transform().rotation()));
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return Mat4::perspective(fieldOfView_, aspect, near_, far_);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  Vec2 screen = game().input().screenSize();
  Mat4 viewProjection = projectionMatrix(aspectOf(screen)) * viewMatrix();
  Vec4 clip = viewProjection * Vec4{world.x, world.y, world.z, 1};
  float depth = dot(world - transform().position(), transform().forward());
  float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  // Clip space runs upwards and pixels run downwards, so y is flipped: on a screen 600 high, y/w =
  // 0.5 lands at (0.5 - 0.25) * 600 = 150.
  return {(clip.x / w * 0.5f + 0.5f) * screen.x, (0.5f - clip.y / w * 0.5f) * screen.y, depth};
}

std::optional<Vec2> worldToScreen(Game& game, Vec3 world) {
  Camera* camera = Camera::main(game);
  if (!camera) return std::nullopt;
  Vec3 p = camera->worldToScreenPoint(world);
  if (p.z <= camera->nearClipPlane()) return std::nullopt;
  return Vec2{p.x, p.y};
}

}  // namespace rl

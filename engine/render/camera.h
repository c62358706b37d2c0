#pragma once
// A perspective camera looking along its object's forward axis (+Z).
//
// Screen points are in pixels of the game's screen (Input::screenSize()),
// origin at the top-left corner, y growing down, the way the UI draws.
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/math/vector.h"
#include "engine/render/matrix.h"

namespace rl {

class Game;

class Camera : public Behaviour {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  /// Vertical field of view in degrees.
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return near_; }
  void setNearClipPlane(float d) { near_ = d; }
  /// Nothing farther than this is drawn (the render distance).
  float farClipPlane() const { return far_; }
  void setFarClipPlane(float d) { far_ = d; }
  /// A camera that has not taken its place yet (a follow camera with nothing
  /// to follow): frames seen through it are drawn as usual but not worth
  /// presenting (Renderer::lastFrameWorthShowing), so a window keeps showing
  /// what it showed before rather than a view about to jump away.
  bool waiting() const { return waiting_; }
  void setWaiting(bool waiting) { waiting_ = waiting; }

  /// The camera the scene is seen through: the first active, enabled camera
  /// tagged "MainCamera", else the first active, enabled camera; nullptr when
  /// there is none. Looked up once per frame while that camera stays usable.
  static Camera* main(Game& game);

  /// World to OpenGL eye space (the z flip included).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  /// Pixel position of a world point (x, y) and its depth along the view
  /// axis in metres (z, negative behind the camera).
  Vec3 worldToScreenPoint(Vec3 world) const;

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  bool waiting_ = false;
};

/// Where a world point appears on screen through the main camera, for labels
/// drawn over the 3D view (name plates); nullopt without a camera or when the
/// point is behind it (nearer than its near clip plane).
std::optional<Vec2> worldToScreen(Game& game, Vec3 world);

}  // namespace rl

#pragma once
// Gathers a frame from the scene: the main camera's view, the main light and
// its shadow volume, the look settings, and every visible renderer's
// sub-meshes culled against the view and the shadow volume.
#include <array>

#include "engine/render/frame.h"

namespace rl {

class Game;

/// What a frame's view takes in: the camera's frustum and the volume that
/// casts shadows into it, as collectDrawItems culls against them.
class ViewVolume {
 public:
  explicit ViewVolume(const FrameView& view);
  /// A sphere (world centre, radius) in view or casting a shadow into it.
  bool sees(Vec3 centre, float radius) const;
  bool inView(Vec3 centre, float radius) const;
  bool castsShadow(Vec3 centre, float radius) const;

 private:
  bool hasCamera_;
  bool shadowPass_;
  std::array<Vec4, 6> planes_;  // a*x + b*y + c*z + d >= 0 inside
  ShadowView shadow_;
};

FrameView buildFrameView(Game& game);
/// Fills `list` (reusing its storage) with what `view` sees or is shadowed by.
void collectDrawItems(Game& game, const FrameView& view, DrawList& list);
/// World matrix of a transform with its full scale (Transform has local scale only).
Mat4 worldMatrix(const class Transform& t);

}  // namespace rl

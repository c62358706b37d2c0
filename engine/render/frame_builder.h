#pragma once
// Gathers a frame from the scene: the main camera's view, the main light and
// its shadow volume, the look settings, and every visible renderer's
// sub-meshes culled against the view and the shadow volume.
#include "engine/render/frame.h"

namespace rl {

class Game;

FrameView buildFrameView(Game& game);
/// Fills `list` (reusing its storage) with what `view` sees or is shadowed by.
void collectDrawItems(Game& game, const FrameView& view, DrawList& list);
/// World matrix of a transform with its full scale (Transform has local scale only).
Mat4 worldMatrix(const class Transform& t);

}  // namespace rl

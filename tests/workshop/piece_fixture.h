#pragma once
// A hand-made piece in a game of its own: an object with a renderer of
// `materials` (colours as given) and a ModPiece whose slots are set by the caller.
#include <memory>
#include <vector>

#include "engine/core/game.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/workshop/mod_piece.h"

namespace rl::test {

struct PieceGame {
  PieceGame() { game.log().setCapture(true), game.log().setEcho(false); }

  /// A piece whose renderer shares `materials`; slots off until the caller enables them.
  ModPiece& piece(std::vector<MaterialPtr> materials, GameObject* parent = nullptr) {
    GameObject& object = game.create("peça", parent ? &parent->transform() : nullptr);
    object.addComponent<MeshRenderer>(boxMesh(), std::move(materials));
    ModPiece& p = object.addComponent<ModPiece>();
    p.pieceName = "peça";
    return p;
  }
  static MaterialPtr material(Color c) { return std::make_shared<Material>("pintura", c); }

  Game game{GameConfig{.logToFile = false, .name = "pieces"}};
};

inline void enable(MaterialWithName& slot, int32_t index) {
  slot.enabled = true;
  slot.index = index;
}

}  // namespace rl::test

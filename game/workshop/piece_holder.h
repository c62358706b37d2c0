#pragma once
// PieceHolder: what a piece entry of the workshop list stands for. Pressing
// the entry commits the paint of the piece chosen before (whichever it was,
// this one included), shows this piece on every copy of the bike, offers its
// paint slots in the chooser and opens the colour picker on the first slot's
// colour; a piece without paint slots hides the picker.
//
// A piece that has stayed hidden since the bike appeared has not started yet
// when its entry is first pressed: choosing it resolves its slots in the same
// press, so the first press offers the same slots and colours as every later one.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace rl {

class Category;
class Game;
class ModPiece;

class PieceHolder : public Component {
 public:
  Ref<ModPiece> piece;
  Ref<Category> thisCategory;
  /// The piece's position in thisCategory's pieces.
  int32_t index = 0;

  /// The piece chosen last, by any entry; nullptr once that piece is gone.
  static ModPiece* lastPiece(Game& game);

  /// The entry's press.
  void SetPiece();

 private:
  struct LastPiece {
    Ref<ModPiece> piece;
  };
};

}  // namespace rl

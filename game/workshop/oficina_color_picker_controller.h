#pragma once
// OficinaColorPickerController: the workshop's colour picker, on the picker
// widget's object. Moving the picker paints the slot the chooser names on
// this device only (what others see waits for the piece's commit); the
// picker then opens on the last colour chosen.
//
// When the game itself sets the picker's colour (a piece chosen, the chooser
// moved to another slot), the picker raises its change with the slot's own
// colour, so the slot is painted what it already is.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"

namespace rl {

class ColorPicker;
class Game;
class ModPiece;

class OficinaColorPickerController : public Behaviour {
 public:
  /// The first one created in `game`; nullptr when there is none (or it is gone).
  static OficinaColorPickerController* Instance(Game& game);

  /// Shows a slot's colour in the picker: the secondary slot's for index 1,
  /// the primary's for any other index.
  void UpdateController(int32_t index, ModPiece* piece);
  /// The picker's change notification.
  void ChangeColorFalse(Color colour);

  void awake() override;

 private:
  struct InstanceSlot {
    Ref<OficinaColorPickerController> controller;
  };
  ColorPicker* picker() const;
};

}  // namespace rl

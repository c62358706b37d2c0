#pragma once
// OficinaDropdownController: the workshop's slot chooser, on the dropdown
// widget's object. It offers the paint slots of the chosen piece ("Primary",
// "Secondary", in that order) and, when the player picks another, moves the
// colour picker to that slot's colour.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Dropdown;
class Game;
class ModPiece;

class OficinaDropdownController : public Behaviour {
 public:
  /// The piece whose slots are offered, until the next SetOptions.
  Ref<ModPiece> piece;

  /// The first one created in `game`; nullptr when there is none (or it is gone).
  static OficinaDropdownController* Instance(Game& game);

  /// Replaces the options with `names`, in order (the first becomes current), and remembers `piece`.
  void SetOptions(const std::vector<std::string>& names, ModPiece* piece);
  /// Text of the current option; empty without options.
  std::string GetValue() const;
  /// The chooser's change notification: shows that slot's colour in the picker.
  void SelectMaterial(int index);

  void awake() override;

 private:
  struct InstanceSlot {
    Ref<OficinaDropdownController> controller;
  };
  Ref<Dropdown> dropdown;
};

}  // namespace rl

#pragma once
// CarregarMoto: shows the chosen bike (the stored "IdBike") among its models.
// A stored index outside the list shows bike 0.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class GameObject;

class CarregarMoto : public Behaviour {
 public:
  /// One model per bike index.
  std::vector<Ref<GameObject>> bike;
  int selectedBikeIndex = 0;

  /// Hides every model, then shows the one at `index` (none when out of range).
  void SelectCharacter(int index);
  /// Back to the menu scene.
  void MENU();

  void start() override;
};

}  // namespace rl

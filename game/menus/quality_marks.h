#pragma once
// QualityMarks: which of the quality buttons is in force, shown every frame by
// the colour of their labels (the accent for the engine's current level, plain
// text for the others), so a press that changes nothing else on a menu screen
// still shows the player what it chose.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Text;

class QualityMarks : public Behaviour {
 public:
  /// One label per quality level, best level first.
  std::vector<Ref<Text>> labels;

  void update() override;
};

}  // namespace rl

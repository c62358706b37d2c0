#pragma once
// ScreensRandomizer: shows one of its splash screens, picked at random on the
// first frame; every other one is hidden.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class GameObject;

class ScreensRandomizer : public Behaviour {
 public:
  std::vector<Ref<GameObject>> Telas;

  void start() override;
};

}  // namespace rl

#pragma once
// TextController: a slider's value read out, every frame, in the text on its
// own object.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Slider;

/// A float as the default decimal formatting writes it: the shortest text
/// that reads back as the same float ("1000", "0.5", "-3.25").
std::string defaultFloatText(float value);

class TextController : public Behaviour {
 public:
  Ref<Slider> slider;

  void update() override;
};

}  // namespace rl

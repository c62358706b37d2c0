#pragma once
// Which text field of a game takes typed text: game.context().get<UiFocus>().
#include "engine/core/ref.h"

namespace rl {

class InputField;

struct UiFocus {
  Ref<InputField> field;
};

}  // namespace rl

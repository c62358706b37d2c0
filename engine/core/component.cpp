#include "engine/core/component.h"

namespace rl {

Component::~Component() = default;

}  // namespace rl

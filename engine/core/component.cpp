#include "engine/core/component.h"

#include "engine/core/object.h"

namespace rl {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

Game& Component::game() const { return gameObject_->game(); }

}  // namespace rl

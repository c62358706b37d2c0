#pragma once
// Where a bike's rider model is: the object of the first MotoAnimController
// among the bike's descendants, inactive ones included.
namespace rl {

class GameObject;

/// nullptr when the bike has no rider.
GameObject* riderModelOf(GameObject& bike);

}  // namespace rl

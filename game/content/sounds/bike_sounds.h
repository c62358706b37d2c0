#pragma once
// The sounds every bike carries, fitted onto each bike as it is built:
//   - the engine: four sources on a "Motor" object at the engine block
//     (accelerating, released, idle, rev cut), synthesised from the bike's
//     "engineSound" profile once per model, driven by an AudioSystem and
//     pitched by EngineRevs;
//   - a scrape with sparks on each side of the body, for a bike sliding on
//     its side (addGroundScrape, also used on the thrown rider).
// Register before the first bike is built.
#include <string>

#include "engine/math/vector.h"

namespace rl {

class Game;
class GameObject;
class Transform;

void registerBikeSoundContent(Game& game);

/// A trigger box of `size` at `center` under `parent` that plays the ground
/// scrape and throws sparks while it touches the ground, as loud and as many
/// as the slide is fast. Its parent must move with a rigid body (the trigger
/// follows that body).
GameObject& addGroundScrape(Game& game, Transform& parent, const std::string& name, Vec3 center, Vec3 size);

}  // namespace rl

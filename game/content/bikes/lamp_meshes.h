#pragma once
// Drawn lamp assemblies of a bike: one mesh whose slot 0 is the housing and
// whose later slots are the lamps, so a lamp lights through its own material.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace rl {

class Game;
class GameObject;
class Transform;

struct LampPiece {
  Vec3 position;  ///< in the assembly's frame
  Vec3 size;      ///< a box
  Color color;    ///< unlit
};

/// An object `name` under `parent` at `position` whose renderer draws the
/// housing box in slot 0 and lamp i in slot i + 1.
GameObject& buildLampAssembly(Game& game, const std::string& name, Transform& parent, Vec3 position,
                              Vec3 housingSize, Color housingColor, const std::vector<LampPiece>& lamps);

}  // namespace rl

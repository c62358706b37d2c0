#pragma once
// What the builders of the city's pieces share: the game to create objects
// in, the city's root, one material per colour, and the seeded random draws
// that give the buildings and trees their variety.
//
// Every group made here sits at the origin with no rotation, so positions
// given to visual() and solidBox() are world positions.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/random.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/content/city/city_layout.h"

namespace rl {

class CityKit {
 public:
  CityKit(Game& game, Transform& root, uint32_t seed) : game_(game), root_(root), random_(seed) {}

  Game& game() { return game_; }
  Random& random() { return random_; }

  /// The city's one material of this colour, shared by every piece that uses it.
  MaterialPtr material(Color color);
  /// An empty object under the city's root that holds one kind of piece.
  Transform& group(std::string name);

  /// A drawn object with no collider.
  GameObject& visual(std::string name, Transform& parent, MeshPtr mesh, std::vector<MaterialPtr> materials,
                     Vec3 position, Quat rotation = Quat::identity());
  /// A flat, undrawn piece of ground of `size` (x, z) centred on `center`, of
  /// the given surface: its collider's friction material and its hold on a
  /// rolling wheel (GroundSurface). It lies on top of the ground beneath it,
  /// so the wheels touch only it.
  GameObject& surfacePad(std::string name, Transform& parent, Vec2 size, Vec3 center, const SurfaceLayout& surface);
  /// A drawn box of `size` centred on `center` with a matching static collider.
  GameObject& solidBox(std::string name, Transform& parent, Vec3 size, Vec3 center, Color color,
                       Quat rotation = Quat::identity());

 private:
  Game& game_;
  Transform& root_;
  Random random_;
  std::map<std::tuple<float, float, float, float>, MaterialPtr> materials_;
};

}  // namespace rl

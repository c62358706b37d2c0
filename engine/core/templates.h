#pragma once
// Templates: named builders of object trees.
//
// A builder creates a subtree with game.create()/addComponent() from authored
// data and returns its root. While it runs, no awake()/onEnable() is called;
// they follow once the whole tree is built and placed, so behaviours see
// their children, components and final pose when they wake.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

class Game;
class GameObject;
class Transform;

using TemplateBuilder = std::function<GameObject&(Game&)>;

class Templates {
 public:
  explicit Templates(Game& game) : game_(game) {}

  /// Registers (or replaces) the builder of `id`.
  void add(std::string id, TemplateBuilder builder);
  bool has(std::string_view id) const;
  std::vector<std::string> ids() const;
  /// Builds `id` with its root at world `position`/`rotation`, under `parent`
  /// when given. An unknown id logs an error and yields an empty object named
  /// after it, so the caller carries on.
  GameObject& instantiate(std::string_view id, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  /// Builds `id` under `parent`, keeping the pose the builder gave its root as local pose.
  GameObject& instantiate(std::string_view id, Transform* parent);

 private:
  GameObject& build(std::string_view id);

  Game& game_;
  std::map<std::string, TemplateBuilder, std::less<>> builders_;
};

}  // namespace rl

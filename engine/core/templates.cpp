/*
 * Looks up builders by id and runs them inside an activation batch, so waking waits until the tree
 * has its parent and pose.
 */
#include "engine/core/templates.h"

#include "engine/core/game.h"

namespace rl {

void Templates::add(std::string id, TemplateBuilder builder) { builders_[std::move(id)] = std::move(builder); }

bool Templates::has(std::string_view id) const { return builders_.find(id) != builders_.end(); }

std::vector<std::string> Templates::ids() const {
  std::vector<std::string> ids;
  for (auto& [id, builder] : builders_) ids.push_back(id);
  return ids;
}

GameObject& Templates::build(std::string_view id) {
  auto it = builders_.find(id);
  if (it == builders_.end()) {
    game_.log().error("Unknown template \"" + std::string(id) + "\": made an empty object instead");
    return game_.create(std::string(id));
  }
  return it->second(game_);
}

GameObject& Templates::instantiate(std::string_view id, Vec3 position, Quat rotation, Transform* parent) {
  // Declared first, so it is destroyed last, after the root has been placed.
  Game::ActivationBatch batch(game_);  // wakes the tree once it is built and placed
  GameObject& root = build(id);
  root.transform().setParent(parent, false);
  // Comes after setParent(): the pose is in world space, and attaching with false afterwards would
  // reinterpret it as local to the parent.
  root.transform().setPositionAndRotation(position, rotation);
  return root;
}

GameObject& Templates::instantiate(std::string_view id, Transform* parent) {
  Game::ActivationBatch batch(game_);
  GameObject& root = build(id);
  root.transform().setParent(parent, false);
  return root;
}

}  // namespace rl

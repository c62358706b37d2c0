/*
 * Keeps scene builders by index and holds at most one requested load until performPendingLoad()
 * swaps the scenes.
 */
#include "engine/core/scenes.h"

#include "engine/core/game.h"

namespace rl {

void Scenes::add(int index, std::string name, Builder build) {
  scenes_[index] = Scene{std::move(name), std::move(build)};
}

void Scenes::load(int index) {
  if (!has(index)) {
    game_.log().error("Unknown scene " + std::to_string(index) + ": not loaded");
    return;
  }
  pending_ = index;
}

void Scenes::load(std::string_view name) {
  for (auto& [index, scene] : scenes_) {
    if (scene.name == name) {
      pending_ = index;
      return;
    }
  }
  game_.log().error("Unknown scene \"" + std::string(name) + "\": not loaded");
}

const std::string& Scenes::currentName() const {
  static const std::string kNone;
  auto it = scenes_.find(current_);
  return it == scenes_.end() ? kNone : it->second.name;
}

void Scenes::performPendingLoad() {
  if (!pending_) return;
  // Cleared first, so a load requested while this one runs stays pending for the next call.
  const int index = *std::exchange(pending_, std::nullopt);
  for (GameObject* root : game_.rootObjects())
    if (!root->dontDestroyOnLoad) game_.destroy(*root);
  game_.removeDestroyed();
  current_ = index;
  Game::ActivationBatch batch(game_);  // the whole scene exists before anything wakes
  // The index is present: both load() overloads accept only registered scenes, and entries are
  // never removed.
  scenes_.at(index).build(game_);
}

}  // namespace rl

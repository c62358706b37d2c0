#pragma once
// Scenes: registered builders of whole scenes, loaded by index or name.
//
// A load requested during a frame happens at its end: every root object
// without dontDestroyOnLoad is destroyed (onDisable/onDestroy as usual), then
// the scene's builder runs; its objects wake (awake/onEnable) once it is done
// and start in the next frame.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rl {

class Game;

class Scenes {
 public:
  using Builder = std::function<void(Game&)>;

  explicit Scenes(Game& game) : game_(game) {}

  void add(int index, std::string name, Builder build);
  bool has(int index) const { return scenes_.count(index) != 0; }
  /// Requests a load at the end of this frame; the last request wins. An
  /// unknown scene logs an error and is ignored.
  void load(int index);
  void load(std::string_view name);
  /// Index of the loaded scene; -1 before the first load.
  int current() const { return current_; }
  /// Name of the loaded scene; empty before the first load.
  const std::string& currentName() const;
  /// True while a requested load waits for the end of the frame.
  bool loadPending() const { return pending_.has_value(); }

 private:
  friend class Game;
  /// Performs the requested load, if any (end of frame).
  void performPendingLoad();

  struct Scene {
    std::string name;
    Builder build;
  };
  Game& game_;
  std::map<int, Scene> scenes_;
  std::optional<int> pending_;
  int current_ = -1;
};

}  // namespace rl

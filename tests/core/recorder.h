#pragma once
// Test fixture: behaviours and systems that write every call they receive
// into one journal, and a scene that runs frames of exactly one fixed step.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game.h"

namespace rl::test {

/// Calls in order, as "name.callback"; frame() adds "|" before each frame.
struct Journal {
  std::vector<std::string> entries;
  void add(std::string entry) { entries.push_back(std::move(entry)); }
  /// Everything since the last take(), space-separated; then forgets it.
  std::string take() {
    std::string all;
    for (auto& e : entries) all += (all.empty() ? "" : " ") + e;
    entries.clear();
    return all;
  }
};

/// Records each callback; once(callback, action) runs an action right after
/// the next such call is recorded.
class Recorder : public Behaviour {
 public:
  Recorder(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

  void once(const std::string& callback, std::function<void()> action) {
    actions_[callback].push_back(std::move(action));
  }

  void awake() override { record("awake"); }
  void onEnable() override { record("onEnable"); }
  void start() override { record("start"); }
  void fixedUpdate() override { record("fixed"); }
  void update() override { record("update"); }
  void lateUpdate() override { record("late"); }
  void onDisable() override { record("onDisable"); }
  void onDestroy() override { record("onDestroy"); }
  void onApplicationFocus(bool focused) override { record(focused ? "focus" : "unfocus"); }
  void onApplicationPause(bool paused) override { record(paused ? "pause" : "resume"); }

 private:
  void record(const std::string& callback) {
    journal_.add(name_ + "." + callback);
    auto it = actions_.find(callback);
    if (it == actions_.end() || it->second.empty()) return;
    auto action = std::move(it->second.front());
    it->second.erase(it->second.begin());
    action();
  }
  Journal& journal_;
  std::string name_;
  std::map<std::string, std::vector<std::function<void()>>> actions_;
};

class RecordingSystem : public System {
 public:
  explicit RecordingSystem(Journal& journal) : journal_(journal) {}
  void beforeFrame() override { journal_.add("sys.beforeFrame"); }
  void fixedStep(float) override { journal_.add("sys.fixedStep"); }
  void afterFixedStep() override { journal_.add("sys.afterFixedStep"); }
  void afterUpdate() override { journal_.add("sys.afterUpdate"); }
  void render() override { journal_.add("sys.render"); }
  void endOfFrame() override { journal_.add("sys.endOfFrame"); }
  void onObjectDestroyed(GameObject& o) override { journal_.add("sys.destroyed(" + o.name() + ")"); }

 private:
  Journal& journal_;
};

/// A quiet game whose frames last exactly one fixed step.
struct Scene {
  static GameConfig quietConfig(uint64_t seed = 1) {
    GameConfig config;
    config.logToFile = false;
    config.seed = seed;
    return config;
  }

  explicit Scene(GameConfig config = quietConfig()) : game(std::move(config)) {
    game.log().setCapture(true);
    game.log().setEcho(false);
  }

  GameObject& object(std::string name, bool active = true, Transform* parent = nullptr) {
    GameObject& o = game.create(std::move(name), parent);
    o.setActive(active);
    return o;
  }
  Recorder& recorder(GameObject& o, std::string name) {
    return o.addComponent<Recorder>(journal, std::move(name));
  }
  /// An object of that name carrying a Recorder of the same name.
  Recorder& recorded(std::string name, bool active = true, Transform* parent = nullptr) {
    return recorder(object(name, active, parent), name);
  }
  void frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      journal.add("|");
      game.frame(kFrame);
    }
  }

  static constexpr float kFrame = 0.02f;
  Journal journal;
  Game game;
};

}  // namespace rl::test

#pragma once
// Engine services plugged into the frame (physics, networking, window, audio).
// Systems are called in the order they were added; see Game::frame().
namespace rl {

class GameObject;

class System {
 public:
  virtual ~System() = default;
  virtual void beforeFrame() {}               ///< frame start: receive network, read window events
  virtual void fixedStep(float /*dt*/) {}     ///< each fixed step, after the behaviours' fixedUpdate()
  virtual void afterFixedStep() {}            ///< each fixed step, after fixedStep(): deliver events
  virtual void afterUpdate() {}               ///< after update(), before tasks drain and routines resume
  virtual void render() {}                    ///< after lateUpdate()
  virtual void endOfFrame() {}                ///< after destroyed objects are removed and scenes loaded
  /// An object is being removed: its behaviours' onDestroy() has run, it is still alive.
  virtual void onObjectDestroyed(GameObject& /*object*/) {}
};

}  // namespace rl

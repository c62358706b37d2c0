#pragma once
// A two-peer ride for tests that look at both copies of one bike: the play
// scene in solo mode on the host (which rides its bike through the real
// on-screen controls) and a second game that joins it over UDP on loopback,
// at a free port, and shows the host's bike as a remote copy. Both games step
// together, one frame of 1/60 s each.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game.h"
#include "game/bike/moto_controller.h"
#include "game/ride/script_player.h"
#include "game/ride/second_peer.h"

namespace rl::test {

class TwoPeerRide {
 public:
  /// Fails the current test (and leaves the copies absent) when the peer cannot
  /// join. `beforeJoin` runs on the host's bike before the peer connects.
  explicit TwoPeerRide(int bike, const std::function<void(MotoController&)>& beforeJoin = {});
  ~TwoPeerRide();

  Game& hostGame() { return *host_; }
  Game& peerGame() { return peer_->game(); }
  /// The ridden bike on the host, and the peer's copy of it.
  MotoController* owner() { return owner_.get(); }
  MotoController* remote() { return remote_.get(); }
  bool ready() { return owner() && remote(); }

  /// A finger on the named widget of the host's screen, and lifted.
  void press(const std::string& widget);
  void release(const std::string& widget);
  void click(const std::string& widget);
  void frame(int frames = 1);

  static constexpr float kFrame = 1.f / 60;

 private:
  std::unique_ptr<Game> host_;
  std::unique_ptr<ScriptPlayer> player_;
  std::unique_ptr<SecondPeer> peer_;
  Ref<MotoController> owner_, remote_;
};

}  // namespace rl::test

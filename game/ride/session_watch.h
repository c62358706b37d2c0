#pragma once
// What a headless peer of a session reports of the others, one line each on
// `out`, so that a log of real processes shows what a player would have seen:
//
//   Remote bike of "Ana" is moving: 3.1 m from where it appeared     once per remote bike
//   Name plate of "Ana": 2.50 m above the bike, 0.2 degrees off the camera's line of sight
//                                                   once per remote bike, after its first second
//   Console: Ana: oi                                every line the chat console shows, once
//
// Chat lines come at other players' pace: at most kConsoleReportBurst of them
// are reported in any kConsoleReportWindow seconds, and the next one reported
// after a pause says how many were left out.
//
// A plate's facing is the angle between its plate body's forward axis and the
// line from the rider camera to the plate body (0 when it is turned to the
// camera). Names are other players' text: they go through shownText first.
#include <ostream>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/net/log_budget.h"

namespace rl {

class MotoController;

inline constexpr int kConsoleReportBurst = 30;
inline constexpr double kConsoleReportWindow = 10;

class SessionWatch {
 public:
  SessionWatch(Game& game, std::ostream& out) : game_(game), out_(out) {}
  /// Looks at the scene as it is after a frame.
  void look();

 private:
  struct RemoteBike {
    Ref<MotoController> bike;
    Vec3 firstSeenAt;
    int framesSeen = 0;
    bool movingReported = false;
    bool plateReported = false;
  };

  void watchRemoteBikes();
  RemoteBike& remember(MotoController& bike);
  void reportMoving(RemoteBike& seen);
  void reportPlate(RemoteBike& seen);
  void readConsole();

  Game& game_;
  std::ostream& out_;
  std::vector<RemoteBike> bikes_;
  Ref<GameObject> lastLine_;
  LogBudget consoleLines_{kConsoleReportBurst, kConsoleReportWindow};
};

}  // namespace rl

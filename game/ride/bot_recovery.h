#pragma once
// Gets a bot's rider back on the bike after a crash, the way a player does
// with the "Levantar" button: once the rider has been down (`dislodged` of the
// bike's MotoStatus) for `downSeconds`, it calls Respawn() of the rider's
// MotoAnimController, which clears the crash on every copy of the bike.
//
// The bike gets up where it fell; if what threw the rider still blocks the
// way, the autopilot's backing off takes the bike around it. Only the owner
// copy may write `dislodged`, so this belongs on bikes the host owns.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class MotoAnimController;
class MotoStatus;

class BotRecovery : public Behaviour {
 public:
  float downSeconds = 2;
  /// The bike's crash status and its rider; found on the bike and among its
  /// children when not set.
  Ref<MotoStatus> status;
  Ref<MotoAnimController> rider;

  void start() override;
  void update() override;

 private:
  float downFor_ = 0;
};

}  // namespace rl

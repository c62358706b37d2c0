/*
 * Runs one routine that asks for an anonymous sign-in, waits for the answer across frames and logs
 * a failure; without online services it ends at once.
 */
#include "game/session/initialize.h"

#include "engine/core/game.h"
#include "game/session/awaiting.h"
#include "game/session/online_services.h"

namespace rl {

void Initialize::start() { startRoutine(signIn()); }

Routine Initialize::signIn() {
  OnlineServices* online = OnlineServices::of(game());
  if (!online) co_return;
  Future<services::SignedInPlayer> signedIn = online->signin().signInAnonymously();
  co_await completion(signedIn);
  if (signedIn.failed()) game().log().error(failureMessage(signedIn.error()));
}

}  // namespace rl

#pragma once
// Waiting in a routine for a service's answer without letting its failure
// throw across the wait: the routine looks at the completed future itself.
//   Future<LobbyRecord> joined = lobbies.join(id);
//   co_await completion(joined);
//   if (joined.failed()) ...
#include "engine/core/future.h"
#include "engine/core/routine.h"

namespace rl {

/// Ends, at the earliest in the next frame, once `future` has completed.
template <class T>
WaitUntil completion(const Future<T>& future) {
  return WaitUntil{[future] { return future.ready(); }};
}

}  // namespace rl

#pragma once
// Calls of the services that act for the signed-in player: each one carries
// the player's access token (refreshed first when it is about to expire), and
// its JSON answer is read into the caller's type on the main thread.
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/future.h"
#include "engine/services/service_http.h"
#include "engine/services/signin_client.h"

namespace rl::services {

/// Sends with a valid token; completes with the answer's JSON, or fails with
/// the sign-in's or the service's ServiceError. `http` must outlive the call.
Future<Json> authorizedCall(ServiceHttp& http, SigninClient& signin, std::string method, std::string url, Json body);

/// What `read` makes of the answer; a failed answer, or a throw of `read`
/// (a malformed answer), fails the result.
template <class T, class Read>
Future<T> readAnswer(Future<Json> answer, Read read) {
  Promise<T> promise;
  answer.then([promise, read](const Future<Json>& a) mutable {
    if (a.failed()) return promise.fail(a.error());
    try {
      if constexpr (std::is_void_v<T>) {
        promise.complete();
      } else {
        promise.complete(read(a.get()));
      }
    } catch (...) {
      promise.fail(std::current_exception());
    }
  });
  return promise.future();
}

}  // namespace rl::services

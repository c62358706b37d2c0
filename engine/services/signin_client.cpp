/*
 * Posts sign-in and refresh requests and keeps the player id, both tokens and the expiry time from
 * the latest good answer. Both requests go through obtain(), so a refresh replaces the whole state
 * just as a first sign-in does. Continuations hold the state by shared pointer and can still write
 * it after the client is gone.
 */
#include "engine/services/signin_client.h"

#include "engine/services/service_error.h"

namespace rl::services {

SigninClient::SigninClient(ServiceHttp& http, std::string signinUrl) : http_(http), url_(std::move(signinUrl)) {}

Future<SignedInPlayer> SigninClient::obtain(const std::string& path, Json body) {
  Promise<SignedInPlayer> promise;
  http_.call({"POST", url_ + path, std::move(body), "", std::chrono::seconds(10)})
      .then([promise, state = state_](const Future<Json>& answer) mutable {
        if (answer.failed()) return promise.fail(answer.error());
        const Json& b = answer.get();
        // A missing key reads as null and fails its type check. Nothing is stored until all four
        // fields pass, so a malformed answer leaves the earlier state as it was.
        if (!b.is_object() || !b.value("playerId", Json()).is_string() || !b.value("accessToken", Json()).is_string() ||
            !b.value("refreshToken", Json()).is_string() || !b.value("expiresIn", Json()).is_number_integer())
          return promise.fail(std::make_exception_ptr(ServiceError(200, "the sign-in answer is malformed")));
        state->playerId = b["playerId"];
        state->accessToken = b["accessToken"];
        state->refreshToken = b["refreshToken"];
        state->expiresAt = std::chrono::steady_clock::now() + std::chrono::seconds(b["expiresIn"].get<int64_t>());
        promise.complete({state->playerId});
      });
  return promise.future();
}

Future<SignedInPlayer> SigninClient::signInAnonymously() { return obtain("/v1/signin/anonymous", Json::object()); }

Future<std::string> SigninClient::validAccessToken() {
  if (state_->accessToken.empty())
    return [] {
      Promise<std::string> p;
      p.fail(std::make_exception_ptr(ServiceError(401, "not signed in")));
      return p.future();
    }();
  // With an expiresIn of 3600, the stored token is handed out for the first 3540 seconds; later
  // calls refresh.
  if (std::chrono::steady_clock::now() + std::chrono::minutes(1) < state_->expiresAt)
    return readyFuture(state_->accessToken);
  Promise<std::string> promise;
  obtain("/v1/signin/refresh", Json{{"refreshToken", state_->refreshToken}})
      .then([promise, state = state_](const Future<SignedInPlayer>& refreshed) mutable {
        if (refreshed.failed()) return promise.fail(refreshed.error());
        // obtain() stores the new tokens before completing its promise, so this reads the
        // refreshed token.
        promise.complete(state->accessToken);
      });
  return promise.future();
}

}  // namespace rl::services

/*
 * Chains the token request and the HTTP call into one promise, so a failure of either fails the
 * returned future.
 */
#include "engine/services/authorized_call.h"

namespace rl::services {

Future<Json> authorizedCall(ServiceHttp& http, SigninClient& signin, std::string method, std::string url, Json body) {
  Promise<Json> promise;
  ServiceHttp* worker = &http;  // outlives every client call: it owns the worker that answers them
  // The lambda holds copies of the request's parts, as this function may have returned before the
  // token arrives.
  signin.validAccessToken().then([=](const Future<std::string>& token) mutable {
    if (token.failed()) return promise.fail(token.error());
    worker->call({method, url, body, token.get(), std::chrono::seconds(10)}).then([promise](const Future<Json>& answer) mutable {
      if (answer.failed()) promise.fail(answer.error());
      else promise.complete(answer.get());
    });
  });
  return promise.future();
}

}  // namespace rl::services

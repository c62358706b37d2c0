#pragma once
// The game's side of anonymous sign-in.
//
// signInAnonymously() gets a new player id and its tokens; the state (signed
// in, player id, access token) changes on the main thread when the answer
// arrives. validAccessToken() hands out the access token, refreshing it first
// when it is about to expire, so a session longer than a token's life keeps
// working. A client lives on the main thread; its futures may outlive it.
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/future.h"
#include "engine/services/service_http.h"

namespace rl::services {

struct SignedInPlayer {
  std::string playerId;
};

class SigninClient {
 public:
  SigninClient(ServiceHttp& http, std::string signinUrl);

  Future<SignedInPlayer> signInAnonymously();
  bool isSignedIn() const { return !state_->playerId.empty(); }
  /// Empty until signed in.
  const std::string& playerId() const { return state_->playerId; }
  /// The access token, refreshed first when it expires within a minute; fails when not signed in.
  Future<std::string> validAccessToken();

 private:
  struct State {
    std::string playerId, accessToken, refreshToken;
    std::chrono::steady_clock::time_point expiresAt;
  };
  Future<SignedInPlayer> obtain(const std::string& path, Json body);

  ServiceHttp& http_;
  std::string url_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace rl::services

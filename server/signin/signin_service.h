#pragma once
// Anonymous sign-in: a new player id with an access token, and refresh.
//
//   POST /v1/signin/anonymous   {}                       → a new player
//   POST /v1/signin/refresh     {"refreshToken": "..."}  → the same player, fresh tokens
//
// Both answer {"playerId", "accessToken", "expiresIn" (seconds),
// "refreshToken"}. The access token is good for the lobby and relay services;
// the refresh token only for refreshing here. Nothing is stored: a player is
// whoever holds a valid token for its id. Sign-ins are rate limited by address.
#include <chrono>
#include <memory>
#include <string>

#include "server/auth/access_token.h"
#include "server/http/metrics.h"
#include "server/http/rate_limiter.h"
#include "server/http/router.h"

namespace spdlog { class logger; }

namespace rl::signin {

struct SigninSettings {
  std::chrono::seconds accessLifetime{3600};
  std::chrono::seconds refreshLifetime{30 * 24 * 3600};
  http::RateLimit perAddress{2, 20};
};

class SigninService {
 public:
  SigninService(const auth::SigningKey& key, const auth::TokenVerifier& verifier, SigninSettings settings,
                http::Metrics& metrics, std::shared_ptr<spdlog::logger> log);
  void addRoutes(http::Router& router);

 private:
  http::Response anonymous(http::Request& request);
  http::Response refresh(http::Request& request);
  http::Response tokensFor(const std::string& playerId) const;
  void limit(const http::Request& request);

  auth::TokenIssuer issuer_;
  const auth::TokenVerifier& verifier_;
  SigninSettings settings_;
  http::Metrics& metrics_;
  std::shared_ptr<spdlog::logger> log_;
  http::RateLimiter perAddress_;
};

/// A fresh, unguessable player id (32 hex digits).
std::string newPlayerId();

}  // namespace rl::signin

/*
 * Answers both sign-in routes by issuing signed tokens, with no record of players kept on the
 * server. Each handler first spends from the limit of the caller's address, then settles on a
 * player id, and ends in tokensFor. The id is either freshly made or read from a verified refresh
 * token.
 */
#include "server/signin/signin_service.h"

#include <spdlog/spdlog.h>

namespace rl::signin {

using http::HttpError;
using http::Json;
using http::Request;
using http::Response;

std::string newPlayerId() { return auth::randomHex(16); }

SigninService::SigninService(const auth::SigningKey& key, const auth::TokenVerifier& verifier,
                             SigninSettings settings, http::Metrics& metrics, std::shared_ptr<spdlog::logger> log)
    : issuer_(key), verifier_(verifier), settings_(settings), metrics_(metrics), log_(std::move(log)),
      perAddress_(settings.perAddress) {}

void SigninService::addRoutes(http::Router& router) {
  router.add("POST", "/v1/signin/anonymous", this, &SigninService::anonymous);
  router.add("POST", "/v1/signin/refresh", this, &SigninService::refresh);
}

void SigninService::limit(const Request& request) {
  // take yields a wait only when the address has used up its budget. The exception ends the
  // calling handler, so callers have no result to check.
  if (auto wait = perAddress_.take(http::addressKey(request.remoteAddress))) throw HttpError(429, "too many sign-ins", wait);
}

// The audiences keep the two tokens apart: refresh demands the sign-in audience, which the access
// token lacks. expiresIn describes the access token alone, 3600 by default.
Response SigninService::tokensFor(const std::string& playerId) const {
  const std::vector<std::string> services{std::string(auth::kAudienceLobby), std::string(auth::kAudienceRelay)};
  return Response::json(200, {{"playerId", playerId},
                              {"accessToken", issuer_.issue(playerId, services, settings_.accessLifetime)},
                              {"expiresIn", settings_.accessLifetime.count()},
                              {"refreshToken", issuer_.issue(playerId, {std::string(auth::kAudienceSignin)},
                                                             settings_.refreshLifetime)}});
}

Response SigninService::anonymous(Request& request) {
  limit(request);
  const std::string playerId = newPlayerId();
  metrics_.counter("rl_signins_total", "Sign-ins, by kind", {{"kind", "anonymous"}}).inc();
  log_->info("msg=\"signed in\" player={}", playerId);
  return tokensFor(playerId);
}

Response SigninService::refresh(Request& request) {
  limit(request);
  const Json body = request.jsonBody();
  auto token = body.find("refreshToken");
  if (token == body.end() || !token->is_string()) throw HttpError(400, "refreshToken is required");
  // The player id comes out of the verified token, not from a field of the body, so a caller
  // cannot simply name another player.
  const auth::VerifiedToken verified = verifier_.verify(token->get<std::string>(), auth::kAudienceSignin);
  if (!verified.ok()) throw HttpError(401, std::string(auth::describe(*verified.error)));
  metrics_.counter("rl_signins_total", "Sign-ins, by kind", {{"kind", "refresh"}}).inc();
  return tokensFor(verified.playerId);
}

}  // namespace rl::signin

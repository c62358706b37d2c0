/*
 * Verifies a request's bearer token for one audience, giving its player id or a 401 with
 * describe()'s text.
 */
#include "server/auth/authenticate.h"

namespace rl::auth {

std::string authenticate(const http::Request& request, const TokenVerifier& verifier, std::string_view audience) {
  const VerifiedToken token = verifier.verify(request.bearerToken(), audience);
  if (!token.ok()) {
    http::HttpError refused(401, std::string(describe(*token.error)));
    throw refused;
  }
  return token.playerId;
}

}  // namespace rl::auth

#pragma once
// The player a request acts for, from its bearer token.
#include <string>
#include <string_view>

#include "server/auth/access_token.h"
#include "server/http/http_types.h"

namespace rl::auth {

/// The player id of the request's "Authorization: Bearer" token for
/// `audience`; throws http::HttpError 401 with the reason otherwise.
std::string authenticate(const http::Request& request, const TokenVerifier& verifier, std::string_view audience);

}  // namespace rl::auth

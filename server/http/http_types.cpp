/*
 * Reads headers, bearer tokens and JSON bodies out of a Request and builds the JSON and text
 * answers, including the one an HttpError turns into.
 */
#include "server/http/http_types.h"

namespace rl::http {

const std::string& Request::header(const std::string& name) const {
  // Static, so the reference returned for an absent header stays valid after the call.
  static const std::string empty;
  auto it = headers.find(name);
  return it == headers.end() ? empty : it->second;
}

std::string Request::bearerToken() const {
  const std::string& value = header("authorization");
  constexpr std::string_view kScheme = "Bearer ";
  // The scheme is matched case-sensitively, and a scheme with nothing after it yields no token.
  if (value.size() <= kScheme.size() || value.compare(0, kScheme.size(), kScheme) != 0) return {};
  return value.substr(kScheme.size());
}

Json Request::jsonBody() const {
  Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  // An empty body does not parse, so it gets the 400 too.
  if (parsed.is_discarded() || !parsed.is_object()) throw HttpError(400, "the request body must be a JSON object");
  return parsed;
}

Response Response::json(int status, const Json& body) {
  // Invalid UTF-8 is replaced; the default handler would throw while the answer is being built.
  return Response{status, "application/json", body.dump(-1, ' ', false, Json::error_handler_t::replace), {}};
}

Response Response::text(int status, std::string body, std::string contentType) {
  return Response{status, std::move(contentType), std::move(body), {}};
}

Response HttpError::toResponse() const {
  Response response = Response::json(status_, Json{{"error", what()}});
  if (retryAfter_) response.headers.emplace_back("Retry-After", std::to_string(std::max<long long>(1, retryAfter_->count())));
  return response;
}

}  // namespace rl::http

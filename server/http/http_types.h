#pragma once
// Requests and responses as the services' handlers see them.
//
// A handler reads a Request and returns a Response, or throws HttpError to
// answer with a status and a message; the message reaches the caller as
// {"error": message} and is the text the game shows or matches on.
#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace rl::http {

using Json = nlohmann::json;

struct Request {
  std::string method;  ///< "GET", "POST", ...
  std::string path;    ///< without the query
  std::map<std::string, std::string> query;   ///< decoded query parameters
  std::map<std::string, std::string> headers; ///< names in lower case
  std::map<std::string, std::string> params;  ///< `{name}` segments of the matched route
  std::string body;
  std::string remoteAddress;  ///< the peer's IP address as text

  /// The header's value, or "" when absent. `name` in lower case.
  const std::string& header(const std::string& name) const;
  /// The token of an "Authorization: Bearer ..." header, or "".
  std::string bearerToken() const;
  /// The body parsed as a JSON object; throws HttpError 400 when it is not one.
  Json jsonBody() const;
  /// The route parameter; throws std::out_of_range when the route has none of that name.
  const std::string& param(const std::string& name) const { return params.at(name); }
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  static Response json(int status, const Json& body);
  static Response text(int status, std::string body, std::string contentType = "text/plain; charset=utf-8");
  static Response noContent() { return Response{204, "", "", {}}; }
};

/// A failure answered to the caller; thrown by handlers.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message,
            std::optional<std::chrono::seconds> retryAfter = std::nullopt)
      : std::runtime_error(message), status_(status), retryAfter_(retryAfter) {}
  int status() const { return status_; }
  /// Sent as Retry-After (whole seconds), with 429 and 503.
  std::optional<std::chrono::seconds> retryAfter() const { return retryAfter_; }
  Response toResponse() const;

 private:
  int status_;
  std::optional<std::chrono::seconds> retryAfter_;
};

}  // namespace rl::http

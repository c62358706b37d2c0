#pragma once
// Routes requests by method and path to handlers.
//
// A pattern is a path whose segments are literal or `{name}`; a `{name}`
// segment matches one non-empty segment and is handed to the handler in
// Request::params. Routes are registered before the server starts and never
// change while it runs, so dispatching needs no lock. The route's pattern is
// the label its metrics carry, which keeps their number bounded whatever
// paths callers send.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/http_types.h"

namespace rl::http {

using Handler = std::function<Response(Request&)>;

class Router {
 public:
  struct Match {
    const std::string* pattern = nullptr;  ///< null when nothing matched
    const Handler* handler = nullptr;
    bool pathKnown = false;  ///< some route has this path under another method (405, not 404)
  };

  /// Registers a route; a second registration of the same method and pattern throws std::logic_error.
  void add(std::string method, std::string pattern, Handler handler);
  /// Routes to a member function of `service`, which outlives the router's use.
  template <class Service>
  void add(std::string method, std::string pattern, Service* service, Response (Service::*handler)(Request&)) {
    add(std::move(method), std::move(pattern), [service, handler](Request& r) { return (service->*handler)(r); });
  }
  /// Finds the route for the request and fills its params.
  Match match(Request& request) const;
  /// Every registered (method, pattern), in registration order.
  std::vector<std::pair<std::string, std::string>> routes() const;

 private:
  struct Route {
    std::string method;
    std::string pattern;
    std::vector<std::string> segments;
    Handler handler;
  };
  static bool matches(const Route& route, const std::vector<std::string_view>& segments, Request* fill);
  std::vector<Route> routes_;
};

/// The path's segments, split on '/', empty ones dropped.
std::vector<std::string_view> splitPath(std::string_view path);

}  // namespace rl::http

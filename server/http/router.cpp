/*
 * Splits a path into segments and compares them with the registered patterns in registration
 * order; the first route that fits both path and method wins. Patterns are split once in add(),
 * request paths on each match(). A Match points into routes_, so a later add() may leave it
 * dangling.
 */
#include "server/http/router.h"

#include <stdexcept>

namespace rl::http {

// The views point into the text behind path, which must outlive them. "/a//b/" yields a and b.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

void Router::add(std::string method, std::string pattern, Handler handler) {
  for (const Route& route : routes_)
    if (route.method == method && route.pattern == pattern)
      throw std::logic_error("route registered twice: " + method + " " + pattern);
  Route route{std::move(method), std::move(pattern), {}, std::move(handler)};
  // Copies the segments, because views into a short pattern could dangle once the route is moved.
  for (std::string_view segment : splitPath(route.pattern)) route.segments.emplace_back(segment);
  routes_.push_back(std::move(route));
}

bool Router::matches(const Route& route, const std::vector<std::string_view>& segments, Request* fill) {
  if (route.segments.size() != segments.size()) return false;
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& expected = route.segments[i];
    // A bare {} has no name to capture under and is compared as a literal.
    const bool capture = expected.size() > 2 && expected.front() == '{' && expected.back() == '}';
    if (capture) {
      if (fill) fill->params[expected.substr(1, expected.size() - 2)] = std::string(segments[i]);
    } else if (expected != segments[i]) {
      return false;
    }
  }
  return true;
}

Router::Match Router::match(Request& request) const {
  const auto segments = splitPath(request.path);
  Match found;
  for (const Route& route : routes_) {
    // Tested without filling first, since a mismatch halfway would leave some params set.
    if (!matches(route, segments, nullptr)) continue;
    if (route.method != request.method) {
      // The search goes on, as a later route may have this path with the right method.
      found.pathKnown = true;
      continue;
    }
    request.params.clear();
    matches(route, segments, &request);
    found.pattern = &route.pattern;
    found.handler = &route.handler;
    return found;
  }
  return found;
}

std::vector<std::pair<std::string, std::string>> Router::routes() const {
  std::vector<std::pair<std::string, std::string>> all;
  for (const Route& route : routes_) all.emplace_back(route.method, route.pattern);
  return all;
}

}  // namespace rl::http

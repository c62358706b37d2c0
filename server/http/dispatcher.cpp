/*
 * Runs a request through the router and its handler, and records the outcome. dispatch() times
 * route(), which sets pattern only when a handler matched; dispatch() reads that pointer
 * afterwards to choose the metric labels. Both are const and keep their working state in locals,
 * so concurrent calls share only the router, the metrics and the logger.
 */
#include "server/http/dispatcher.h"

#include <chrono>

#include <spdlog/spdlog.h>

namespace rl::http {

Dispatcher::Dispatcher(const Router& router, Metrics& metrics, std::shared_ptr<spdlog::logger> log)
    : router_(router), metrics_(metrics), log_(std::move(log)) {}

Response Dispatcher::route(Request& request, const std::string*& pattern) const {
  const Router::Match match = router_.match(request);
  if (!match.handler) {
    if (match.pathKnown) return HttpError(405, "method not allowed").toResponse();
    return HttpError(404, "no such resource").toResponse();
  }
  // Set before the handler runs, so a request that fails still counts under its route.
  pattern = match.pattern;
  try {
    return (*match.handler)(request);
  } catch (const HttpError& e) {
    return e.toResponse();
  } catch (const std::exception& e) {
    log_->error("request {} {} failed: {}", request.method, *pattern, e.what());
    return HttpError(500, "internal error").toResponse();
  }
}

Response Dispatcher::dispatch(Request& request) const {
  const auto start = std::chrono::steady_clock::now();
  const std::string* pattern = nullptr;
  Response response = route(request, pattern);
  const std::string routeLabel = pattern ? *pattern : "unmatched";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Labels come from the registered pattern, not the raw path, and an unmatched method becomes
  // "other", so clients cannot create a new series with each made-up path or verb.
  metrics_.counter("rl_http_requests_total", "HTTP requests answered, by route, method and status",
                   {{"route", routeLabel}, {"method", pattern ? request.method : "other"},
                    {"status", std::to_string(response.status)}}).inc();
  metrics_.histogram("rl_http_request_duration_seconds", "Time spent answering HTTP requests, by route",
                     latencyBuckets(), {{"route", routeLabel}}).observe(seconds);
  return response;
}

}  // namespace rl::http

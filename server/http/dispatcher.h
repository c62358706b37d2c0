#pragma once
// Turns a parsed request into a response: routing, failures, metrics.
//
// Every answer is counted in rl_http_requests_total{route,method,status} and
// timed in rl_http_request_duration_seconds{route}; a request that matches no
// route is labelled route="unmatched". A handler's HttpError becomes its status
// and message; any other exception becomes a 500 whose message says nothing of
// the cause (it is logged instead).
#include <memory>

#include "server/http/metrics.h"
#include "server/http/router.h"

namespace spdlog { class logger; }

namespace rl::http {

class Dispatcher {
 public:
  Dispatcher(const Router& router, Metrics& metrics, std::shared_ptr<spdlog::logger> log);
  /// Thread-safe: requests may be dispatched from several threads at once.
  Response dispatch(Request& request) const;

 private:
  Response route(Request& request, const std::string*& pattern) const;
  const Router& router_;
  Metrics& metrics_;
  std::shared_ptr<spdlog::logger> log_;
};

}  // namespace rl::http

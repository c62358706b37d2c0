#pragma once
// Asynchronous HTTP/JSON calls to the online services (libcurl).
//
// Calls run on one worker thread of their own, many at once (curl's multi
// interface); each one's answer is handed to the main thread through the
// game's task queue, so callbacks touch game state without locks. A call that
// is still running when the ServiceHttp is destroyed is abandoned and its
// callback never runs.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/future.h"
#include "engine/core/task_queue.h"

namespace rl::services {

using Json = nlohmann::json;

struct HttpCall {
  std::string method = "GET";
  std::string url;
  Json body;               ///< null: no body
  std::string bearerToken; ///< empty: no Authorization header
  std::chrono::milliseconds timeout{10'000};
};

struct HttpAnswer {
  long status = 0;           ///< 0 when no answer came
  std::string body;
  std::string transportError;  ///< why no answer came
};

class ServiceHttp {
 public:
  explicit ServiceHttp(TaskQueue& mainThread);
  ~ServiceHttp();
  ServiceHttp(const ServiceHttp&) = delete;
  ServiceHttp& operator=(const ServiceHttp&) = delete;

  /// Any thread. `onMainThread` runs when the game next drains its task queue.
  void send(HttpCall call, std::function<void(HttpAnswer)> onMainThread);

  /// A call whose answer completes a future: a 2xx answer with its JSON body
  /// (null when empty), otherwise a ServiceError with the service's message.
  Future<Json> call(HttpCall call);

 private:
  class Worker;
  TaskQueue& mainThread_;
  std::unique_ptr<Worker> worker_;
};

/// `text` percent-encoded for use as one segment of a URL path.
std::string pathSegment(const std::string& text);

/// The failure an answer stands for: the "error" text of a JSON body, else the status line.
std::exception_ptr failureOf(const HttpAnswer& answer, const std::string& url);

}  // namespace rl::services

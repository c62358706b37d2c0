/*
 * Runs HTTP requests on one worker thread through a libcurl multi handle and hands the answers
 * back to the main thread. send() queues a call under the mutex and wakes the worker, whose run()
 * loop starts queued calls, advances the transfers and posts finished answers to the TaskQueue.
 * incoming_ is shared under the mutex, while active_ belongs to the worker as long as it runs.
 * ServiceHttp::call() builds on send() and turns an answer into JSON or a ServiceError.
 */
#include "engine/services/service_http.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "engine/services/service_error.h"

namespace rl::services {

namespace {

/// curl_global_init once per process, before the first handle.
void initCurlOnce() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

constexpr size_t kMaxAnswerBytes = 1 << 20;  // a service answer beyond this is refused

// libcurl treats a return smaller than the chunk as a write error, so an oversized answer ends as
// a transport error instead of a truncated body. With 1,048,570 bytes held, 6 more still fit and
// 10 are refused.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  if (body->size() + size * count > kMaxAnswerBytes) return 0;  // aborts the transfer
  body->append(data, size * count);
  return size * count;
}

}  // namespace

class ServiceHttp::Worker {
 public:
  Worker(TaskQueue& mainThread) : mainThread_(mainThread) {
    initCurlOnce();
    multi_ = curl_multi_init();
    // The thread starts in the constructor's body, once multi_ is set and the members declared
    // after thread_, such as the mutex, exist; run() uses them at once.
    thread_ = std::thread([this] { run(); });
  }
  ~Worker() {
    stopping_ = true;
    // The worker may be asleep in curl_multi_poll for up to a second. The flag is set before the
    // wakeup so that run() sees it and join() need not wait that long.
    curl_multi_wakeup(multi_);
    thread_.join();
    for (auto& [easy, t] : active_) finish(easy);
    curl_multi_cleanup(multi_);
  }

  void send(HttpCall call, std::function<void(HttpAnswer)> done) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back({std::move(call), std::move(done)});
    }
    // A wakeup sent while the worker is not polling makes its next poll return at once, so a call
    // queued just before the poll is not left waiting.
    curl_multi_wakeup(multi_);
  }

 private:
  struct Pending {
    HttpCall call;
    std::function<void(HttpAnswer)> done;
  };
  struct Transfer {
    Pending pending;
    std::string body;  // request body; must outlive the transfer
    std::string answer;
    curl_slist* headers = nullptr;
  };

  void start(Pending pending) {
    auto transfer = std::make_unique<Transfer>();
    transfer->pending = std::move(pending);
    const HttpCall& call = transfer->pending.call;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, call.url.c_str());
    // Names the method explicitly, since libcurl would otherwise choose GET, or POST once a body
    // is set; DELETE depends on this.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(call.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 3000L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->answer);
    transfer->headers = curl_slist_append(transfer->headers, "Accept: application/json");
    if (!call.bearerToken.empty())
      transfer->headers = curl_slist_append(transfer->headers, ("Authorization: Bearer " + call.bearerToken).c_str());
    if (!call.body.is_null()) {
      transfer->body = call.body.dump();
      transfer->headers = curl_slist_append(transfer->headers, "Content-Type: application/json");
      // libcurl keeps this pointer without copying the text. The Transfer is on the heap, so its
      // strings stay in place when active_ grows or erases entries.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->body.size()));
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_multi_add_handle(multi_, easy);
    active_.emplace_back(easy, std::move(transfer));
  }

  /// Removes the transfer and returns it.
  std::unique_ptr<Transfer> finish(CURL* easy) {
    std::unique_ptr<Transfer> transfer;
    for (auto it = active_.begin(); it != active_.end(); ++it)
      if (it->first == easy) {
        transfer = std::move(it->second);
        active_.erase(it);
        break;
      }
    // The handle must leave the multi handle before its cleanup, and the header list is freed last
    // because the handle refers to it until then.
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    if (transfer) curl_slist_free_all(transfer->headers);
    return transfer;
  }

  void run() {
    while (!stopping_) {
      std::deque<Pending> batch;
      {
        std::lock_guard lock(mutex_);
        // Swapping empties the queue in one short step, so send() is not blocked while the
        // transfers are set up.
        batch.swap(incoming_);
      }
      for (auto& p : batch) start(std::move(p));
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The handle and result are copied out first, because msg is no longer valid once finish()
        // removes the handle.
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        HttpAnswer answer;
        if (result == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
        else answer.transportError = curl_easy_strerror(result);
        std::unique_ptr<Transfer> transfer = finish(easy);
        if (!transfer) continue;
        answer.body = std::move(transfer->answer);
        mainThread_.post([done = std::move(transfer->pending.done), answer = std::move(answer)]() mutable {
          done(std::move(answer));
        });
      }
      // Sleeps until a transfer has activity, a wakeup arrives or a second passes.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  TaskQueue& mainThread_;
  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::deque<Pending> incoming_;
  std::vector<std::pair<CURL*, std::unique_ptr<Transfer>>> active_;  // worker thread only
};

ServiceHttp::ServiceHttp(TaskQueue& mainThread)
    : mainThread_(mainThread), worker_(std::make_unique<Worker>(mainThread)) {}
ServiceHttp::~ServiceHttp() = default;

void ServiceHttp::send(HttpCall call, std::function<void(HttpAnswer)> onMainThread) {
  worker_->send(std::move(call), std::move(onMainThread));
}

std::string pathSegment(const std::string& text) {
  // Escaping keeps an id within one path segment: "a/b" becomes "a%2Fb" instead of adding a level.
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  std::string out = escaped ? escaped : "";
  curl_free(escaped);
  return out;
}

std::exception_ptr failureOf(const HttpAnswer& answer, const std::string& url) {
  if (answer.status == 0)
    return std::make_exception_ptr(ServiceError(0, "no answer from " + url + ": " + answer.transportError));
  // Parsing without exceptions yields a discarded value for text that is not JSON. That is not an
  // object, so an HTML page sent with status 503 falls through to the "HTTP 503 from" message.
  const Json body = Json::parse(answer.body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string())
    return std::make_exception_ptr(ServiceError(answer.status, body["error"].get<std::string>()));
  return std::make_exception_ptr(ServiceError(answer.status, "HTTP " + std::to_string(answer.status) + " from " + url));
}

Future<Json> ServiceHttp::call(HttpCall call) {
  Promise<Json> promise;
  // Copied before call is moved away, as the error messages need it later.
  const std::string url = call.url;
  send(std::move(call), [promise, url](HttpAnswer answer) mutable {
    if (answer.status < 200 || answer.status >= 300) return promise.fail(failureOf(answer, url));
    // An empty body with a success status becomes a null Json, so calls that ignore the answer
    // succeed while readers that expect an object refuse it.
    if (answer.body.empty()) return promise.complete(Json());
    Json body = Json::parse(answer.body, nullptr, false);
    if (body.is_discarded()) return promise.fail(std::make_exception_ptr(ServiceError(answer.status, "the answer from " + url + " is not JSON")));
    promise.complete(std::move(body));
  });
  return promise.future();
}

}  // namespace rl::services

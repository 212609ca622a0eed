#include "qvframework/resources/HttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace QvF::Http {
namespace {

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t appendBody(char* bytes, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(bytes, size * count);
  return size * count;
}

// One request in flight: the easy handle and everything it points at.
struct Transfer {
  Transfer(Request r, std::function<void(Response)> d) : request(std::move(r)), done(std::move(d)) {}
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // False when the handle could not be made.
  bool prepare() {
    easy = curl_easy_init();
    if (!easy) return false;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Only web addresses: a configured "file://" address must not read local files.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    const long timeoutMs = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000.0f));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    if (request.post) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    for (const auto& header : request.headers) headerList = curl_slist_append(headerList, header.c_str());
    if (headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    return true;
  }

  Response finish(CURLcode result) {
    if (result != CURLE_OK) {
      response.transportError = true;
      response.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
      response.body.clear();
      response.status = 0;
    } else {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    }
    return std::move(response);
  }

  Request request;
  std::function<void(Response)> done;
  Response response;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

Response failedToStart() {
  Response response;
  response.transportError = true;
  response.errorText = "could not start the request";
  return response;
}

// One thread drives every asynchronous transfer through a curl multi handle. It is stopped and
// joined at exit; transfers still running then are dropped without a completion.
class NetworkThread {
 public:
  static NetworkThread& instance() {
    static NetworkThread thread;
    return thread;
  }

  void submit(std::unique_ptr<Transfer> transfer) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      incoming_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
  }

 private:
  NetworkThread() : multi_(curl_multi_init()), thread_([this] { run(); }) {}
  ~NetworkThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    for (auto& transfer : active_) curl_multi_remove_handle(multi_, transfer->easy);
    active_.clear();
    curl_multi_cleanup(multi_);
  }

  void run() {
    for (;;) {
      std::deque<std::unique_ptr<Transfer>> arrived;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        arrived.swap(incoming_);
      }
      for (auto& transfer : arrived) start(std::move(transfer));
      int running = 0;
      curl_multi_perform(multi_, &running);
      collectFinished();
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  void start(std::unique_ptr<Transfer> transfer) {
    if (!transfer->prepare() || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
      transfer->done(failedToStart());
      return;
    }
    active_.push_back(std::move(transfer));
  }

  void collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      curl_multi_remove_handle(multi_, easy);
      auto found = std::find_if(active_.begin(), active_.end(), [easy](const auto& t) { return t->easy == easy; });
      if (found == active_.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(*found);
      active_.erase(found);
      transfer->done(transfer->finish(result));
    }
  }

  std::mutex mutex_;
  std::deque<std::unique_ptr<Transfer>> incoming_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Transfer>> active_;  // network thread only
  CURLM* multi_ = nullptr;
  std::thread thread_;
};

}  // namespace

Response perform(const Request& request) {
  initialiseCurlOnce();
  Transfer transfer(request, nullptr);
  if (!transfer.prepare()) return failedToStart();
  return transfer.finish(curl_easy_perform(transfer.easy));
}

void performAsync(Request request, std::function<void(Response)> done) {
  initialiseCurlOnce();
  NetworkThread::instance().submit(std::make_unique<Transfer>(std::move(request), std::move(done)));
}

}  // namespace QvF::Http

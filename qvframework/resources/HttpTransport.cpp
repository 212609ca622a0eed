/*
 * Sends HTTP requests through a libcurl that is looked up at run time, either blocking on the
 * caller's thread or on one shared network thread. Both ways wrap the request in a Transfer, which
 * sets up the curl handle in prepare, collects the body while the transfer runs and turns curl's
 * result into a Response in finish. For the asynchronous way the caller only puts the Transfer in
 * a locked queue and wakes the thread, which alone runs it and calls its completion. Each public
 * function checks that the library is ready before anything else calls through its function
 * pointers.
 */
#include "qvframework/resources/HttpTransport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace QvF::Http {
namespace {

// libcurl, opened at the first request: a program that never goes online (every headless run,
// a level's start) loads neither it nor the TLS and directory libraries behind it, whose loading
// and start-up cost a tenth of the time before main. Never closed: the network thread uses it
// until exit.
struct Curl {
  // decltype takes only the type from curl's header, so these fields create no link-time need for
  // the library.
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&::curl_easy_setopt) easySetopt = nullptr;
  decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&::curl_easy_perform) easyPerform = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  decltype(&::curl_slist_append) slistAppend = nullptr;
  decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&::curl_multi_init) multiInit = nullptr;
  decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
  decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&::curl_multi_perform) multiPerform = nullptr;
  decltype(&::curl_multi_poll) multiPoll = nullptr;
  decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
  decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
  std::string error;  // why the library could not be had; empty once it is ready

  bool ready() const { return error.empty(); }
};

Curl openCurl() {
  Curl curl;
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    curl.error = std::string("libcurl is not available: ") + (reason ? reason : "unknown");
    return curl;
  }
  // One function not found is enough to refuse the whole library, so after ready() returns true
  // each pointer can be called without a null check.
  bool complete = true;
  auto find = [&](auto& pointer, const char* name) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(library, name));
    if (!pointer) complete = false;
  };
  find(curl.globalInit, "curl_global_init");
  find(curl.easyInit, "curl_easy_init");
  find(curl.easyCleanup, "curl_easy_cleanup");
  find(curl.easySetopt, "curl_easy_setopt");
  find(curl.easyGetinfo, "curl_easy_getinfo");
  find(curl.easyPerform, "curl_easy_perform");
  find(curl.easyStrerror, "curl_easy_strerror");
  find(curl.slistAppend, "curl_slist_append");
  find(curl.slistFreeAll, "curl_slist_free_all");
  find(curl.multiInit, "curl_multi_init");
  find(curl.multiCleanup, "curl_multi_cleanup");
  find(curl.multiAddHandle, "curl_multi_add_handle");
  find(curl.multiRemoveHandle, "curl_multi_remove_handle");
  find(curl.multiPerform, "curl_multi_perform");
  find(curl.multiPoll, "curl_multi_poll");
  find(curl.multiWakeup, "curl_multi_wakeup");
  find(curl.multiInfoRead, "curl_multi_info_read");
  if (!complete) {
    curl.error = "libcurl is too old: it lacks functions the game uses";
    return curl;
  }
  // curl wants its global start-up done before its other functions are used; doing it here puts it
  // ahead of every handle.
  if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) curl.error = "libcurl could not start";
  return curl;
}

// Opened (and started) once, by the first request of any thread.
const Curl& curl() {
  // The language runs this initialiser once, and other threads arriving meanwhile wait for it. A
  // failure is kept as well: later requests get the same error text without another attempt.
  static const Curl opened = openCurl();
  return opened;
}

// curl calls this for each piece of the body as it arrives, hence the append. Returning any number
// other than the bytes offered would make curl abort the transfer.
std::size_t appendBody(char* bytes, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(bytes, size * count);
  return size * count;
}

// One request in flight: the easy handle and everything it points at.
struct Transfer {
  Transfer(Request r, std::function<void(Response)> d) : request(std::move(r)), done(std::move(d)) {}
  // The handle goes first because it still points at the header list, which curl does not copy. A
  // handle that was added to the multi handle must have been removed from it before this runs.
  ~Transfer() {
    if (easy) curl().easyCleanup(easy);
    if (headerList) curl().slistFreeAll(headerList);
  }
  // The curl handle keeps raw addresses of this object's body, error buffer and response, so a
  // copy or a move to another place would leave them dangling. The queues therefore pass transfers
  // around by unique_ptr.
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // False when the handle could not be made.
  bool prepare() {
    easy = curl().easyInit();
    if (!easy) return false;
    curl().easySetopt(easy, CURLOPT_URL, request.url.c_str());
    // Only web addresses: a configured "file://" address must not read local files.
    curl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Called through a pointer, this variadic function gets no argument conversion to the option's
    // type: number options must be written as long, as in 1L.
    curl().easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easySetopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its time-outs, which is unsuitable in a program with
    // several threads.
    curl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // 60 seconds become 60000 ms. The lower bound of 1 matters because curl reads 0 as no time-out
    // at all.
    const long timeoutMs = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000.0f));
    curl().easySetopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    if (request.post || !request.method.empty()) {
      // This makes curl send a body; a custom method then only replaces the word POST in the
      // request line, so a PUT takes its body from the same fields.
      curl().easySetopt(easy, CURLOPT_POST, 1L);
      if (!request.method.empty()) curl().easySetopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      // curl keeps this pointer without copying the bytes, so request.body must stay unchanged
      // until the transfer ends. The explicit size below lets the body contain zero bytes.
      curl().easySetopt(easy, CURLOPT_POSTFIELDS, request.body.data());
      curl().easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    for (const auto& header : request.headers) headerList = curl().slistAppend(headerList, header.c_str());
    if (headerList) curl().easySetopt(easy, CURLOPT_HTTPHEADER, headerList);
    curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl().easySetopt(easy, CURLOPT_WRITEDATA, &response.body);
    curl().easySetopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl().easySetopt(easy, CURLOPT_PRIVATE, this);
    return true;
  }

  // Only a missing or broken answer counts as a transport error: a 404 page arrives as CURLE_OK
  // with status 404 and its body. After an error the part of the body already received is thrown
  // away. The response is moved out, so call this once per transfer.
  Response finish(CURLcode result) {
    if (result != CURLE_OK) {
      response.transportError = true;
      // curl does not fill the buffer for every error; the general text for the code stands in
      // then.
      response.errorText = errorBuffer[0] ? errorBuffer : curl().easyStrerror(result);
      response.body.clear();
      response.status = 0;
    } else {
      curl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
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

Response failed(std::string reason) {
  Response response;
  response.transportError = true;
  response.errorText = std::move(reason);
  return response;
}

Response failedToStart() { return failed("could not start the request"); }

// One thread drives every asynchronous transfer through a curl multi handle. It is stopped and
// joined at exit; transfers still running then are dropped without a completion.
class NetworkThread {
 public:
  static NetworkThread& instance() {
    // performAsync has already built curl()'s static by the time this one is made, so it is
    // destroyed later and the destructor below can still use the library.
    static NetworkThread thread;
    return thread;
  }

  void submit(std::unique_ptr<Transfer> transfer) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      incoming_.push_back(std::move(transfer));
    }
    // This multi function may be called from another thread. A wake-up sent while the thread is
    // not polling makes its next poll return at once, so a new transfer does not sit out the wait.
    curl().multiWakeup(multi_);
  }

 private:
  NetworkThread() : multi_(curl().multiInit()), thread_([this] { run(); }) {}
  ~NetworkThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    curl().multiWakeup(multi_);
    // The thread must have ended before active_ is touched, as no lock guards it. After that the
    // order is curl's: remove the handles, clean them up, then clean up the multi handle.
    thread_.join();
    for (auto& transfer : active_) curl().multiRemoveHandle(multi_, transfer->easy);
    active_.clear();
    curl().multiCleanup(multi_);
  }

  void run() {
    for (;;) {
      std::deque<std::unique_ptr<Transfer>> arrived;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        // The queue is emptied under the lock but started outside it: start may call a completion,
        // and one that submits another request would deadlock on the mutex.
        arrived.swap(incoming_);
      }
      for (auto& transfer : arrived) start(std::move(transfer));
      int running = 0;
      curl().multiPerform(multi_, &running);
      collectFinished();
      // Sleeps until a socket is ready, a curl timer is due, a wake-up comes or 1000 ms pass, even
      // with no transfer active.
      curl().multiPoll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  void start(std::unique_ptr<Transfer> transfer) {
    if (!transfer->prepare() || curl().multiAddHandle(multi_, transfer->easy) != CURLM_OK) {
      transfer->done(failedToStart());
      return;
    }
    active_.push_back(std::move(transfer));
  }

  void collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl().multiInfoRead(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      // Copied now because removing the handle makes the message invalid.
      const CURLcode result = message->data.result;
      curl().multiRemoveHandle(multi_, easy);
      auto found = std::find_if(active_.begin(), active_.end(), [easy](const auto& t) { return t->easy == easy; });
      if (found == active_.end()) continue;
      // Taken out of the list before the completion runs; the local pointer keeps the transfer
      // alive through the call and frees its handle afterwards.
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
  // Declared last so that the mutex, the queues and multi_ exist before the thread starts to use
  // them.
  std::thread thread_;
};

}  // namespace

Response perform(const Request& request) {
  if (!curl().ready()) return failed(curl().error);
  Transfer transfer(request, nullptr);
  if (!transfer.prepare()) return failedToStart();
  // Runs wholly on the calling thread, without the network thread or its multi handle.
  return transfer.finish(curl().easyPerform(transfer.easy));
}

void performAsync(Request request, std::function<void(Response)> done) {
  // Must come before instance(), whose constructor already calls into the library.
  if (!curl().ready()) {
    done(failed(curl().error));
    return;
  }
  NetworkThread::instance().submit(std::make_unique<Transfer>(std::move(request), std::move(done)));
}

}  // namespace QvF::Http

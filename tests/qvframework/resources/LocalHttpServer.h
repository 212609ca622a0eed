#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvString.h"

// An HTTP server on 127.0.0.1 and an ephemeral port, for the life of one test.
class LocalHttpServer {
 public:
  using Routes = std::function<void(LocalHttpServer&)>;

  // routes registers the handlers (server.Get, holdRequests, ...) before the server listens: the
  // library's threads read its handler lists without a lock, so none may be added once it runs.
  explicit LocalHttpServer(const Routes& routes = nullptr) {
    // One request per connection: no idle keep-alive connection holds up the server's stop.
    server.set_keep_alive_max_count(1);
    if (routes) routes(*this);
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // stop() does nothing before the accept loop runs, so wait for it.
    for (int wait = 0; wait < 5000 && !server.is_running(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One request before the test's own, which may come at once: the library fills function-local
    // statics (the request methods it knows) at its first request, and its other threads then pass
    // their guard with an atomic read inside the uninstrumented library, which ThreadSanitizer
    // cannot see. Served alone, that first request hands them over through its reply, which it sees.
    httplib::Client("127.0.0.1", port_).Get("/");
  }
  ~LocalHttpServer() {
    releaseHeldRequests();
    server.stop();
    thread_.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  QvString* qurl(const std::string& path) const { return QvString::createWithStdString(url(path)); }

  // A handler that keeps its request open until the test ends (for time-outs); a route.
  void holdRequests(const std::string& path) {
    server.Get(path, [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock<std::mutex> lock(holdMutex_);
      holdReleased_.wait(lock, [this] { return released_; });
      response.set_content("late", "text/plain");
    });
  }
  void releaseHeldRequests() {
    {
      std::lock_guard<std::mutex> lock(holdMutex_);
      released_ = true;
    }
    holdReleased_.notify_all();
  }

  httplib::Server server;

 private:
  int port_ = 0;
  std::thread thread_;
  std::mutex holdMutex_;
  std::condition_variable holdReleased_;
  bool released_ = false;
};

// Runs main-thread tasks until done() holds or about five seconds have passed.
inline bool pumpMainThreadUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 5000; ++round) {
    QvF::MainThread::runPending();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

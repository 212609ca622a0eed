#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/core/QvObject.h"

class Loader;
class QvData;
class QvString;

namespace QvF::Http {
struct Request;
struct Response;
}  // namespace QvF::Http

// Receiver of a loader's completion, on the main thread.
class LoaderDelegate {
 public:
  virtual ~LoaderDelegate() = default;
  // First: the loader itself, whose data, url and status can be read.
  virtual void loaderFinishedWithLoader(Loader* loader) = 0;
  // Second (unless the first cleared the loader's delegate). Success means an HTTP answer with
  // status 200; data then holds the body. On other answers data holds the body that came with
  // them; after a transport error it holds the cached copy when the loader keeps one.
  virtual void loaderFinished(QvData* data, QvString* url, bool success) = 0;
};

// One HTTP request at a time (GET, POST or GET with basic authorisation). Asynchronous requests
// complete on a later main-thread turn; synchronous ones inside the call. While a request runs
// the loader is held for it, so its owner may let it go.
class Loader : public QvObject {
 public:
  static Loader* create();
  void dealloc() override;
  // The application ends: every asynchronous request still out is given up unanswered and lets
  // its loader go; an answer arriving later reaches nobody.
  static void dropRequestsOut();

  // A null url sends nothing and calls nobody.
  virtual void loadUrl(QvString* requestUrl);
  virtual void postUrl(QvString* requestUrl, QvData* body);
  virtual void loadUrlWithBasicAuth(QvString* requestUrl, QvString* user, QvString* password);
  virtual void setKeepCacheFile() { keepCacheFile = true; }

  // Where the copy of the answers to requestUrl is kept: a file in the caches directory.
  static QvString* cacheFilePath(const QvString* requestUrl);

  LoaderDelegate* delegate = nullptr;  // not retained
  bool asynchronous = false;
  QvString* url = nullptr;
  QvData* data = nullptr;
  int32_t status = 0;  // 0 when no HTTP answer arrived
  static constexpr float kDefaultTimeout = 60.0f;
  float timeout = kDefaultTimeout;
  // Keep a copy of every 200 answer and fall back to it after a transport error.
  bool keepCacheFile = false;

 protected:
  // Whether a 200 answer may replace the cached copy; subclasses that check content refuse bad
  // answers here so a good copy is never lost to them.
  virtual bool mayCacheAnswer(const QvData*) { return true; }

 private:
  void send(QvString* requestUrl, QvF::Http::Request& request);
  // The answer to the asynchronous request of that number, unless it was dropped.
  static void answerRequest(uint64_t number, const QvF::Http::Response& response);
  void handleResponse(const QvF::Http::Response& response);
};

// A loader with a completion callable, for one-off requests: it is its own delegate, runs
// asynchronously and is held only by its request (and the pool), so it goes once the completion
// has run or the request is dropped.
class LoaderEx : public Loader, public LoaderDelegate {
 public:
  using Completion = std::function<void(QvData* data, QvString* url, bool success)>;

  static LoaderEx* startGet(QvString* requestUrl, Completion completion);
  // The same, given up after the seconds (a transport error).
  static LoaderEx* startGet(QvString* requestUrl, float timeoutSeconds, Completion completion);
  static LoaderEx* startPost(QvString* requestUrl, QvData* body, Completion completion);
  static LoaderEx* startGetWithBasicAuth(QvString* requestUrl, QvString* user, QvString* password,
                                         Completion completion);

  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* received, QvString* requestUrl, bool success) override;

  Completion completion;

 private:
  static LoaderEx* newLoader(QvString* requestUrl, Completion completion);
};

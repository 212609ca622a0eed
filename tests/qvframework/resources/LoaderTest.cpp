/*
 * Checks HTTP loading against a local server: GET, POST and basic authorisation, time-outs, null
 * addresses, the cached copy that stands in when no answer comes, and requests dropped at
 * shutdown. The answer to an asynchronous request comes back as a main-thread task, so the tests
 * start a loader, pump until their delegate or completion has been called, and then compare
 * status, body and order of calls. Loaders from create() belong to the autorelease pool, with a
 * further reference held while a request is out, so the tests do not release them one by one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/Loader.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// Keeps a missing body apart from an empty one, which the time-out test relies on.
std::string text(const QvData* data) { return data ? data->toStdString() : std::string("<null>"); }

// Records the two callbacks in order with what they carried.
struct RecordingDelegate : LoaderDelegate {
  void loaderFinishedWithLoader(Loader* loader) override {
    calls.push_back("withLoader");
    statusSeenFirst = loader->status;
    // Lets a test check that the loader looks at its delegate again before the second callback.
    if (clearDelegateInFirst) loader->delegate = nullptr;
  }
  void loaderFinished(QvData* data, QvString* url, bool ok) override {
    calls.push_back("finished");
    body = text(data);
    urlSeen = url ? url->toStdString() : "";
    success = ok;
  }
  // True from the first callback on. Tests that expect both compare the calls right after the
  // pump, so the two must come within one run of main-thread tasks.
  bool done() const { return !calls.empty(); }

  std::vector<std::string> calls;
  int statusSeenFirst = -1;
  std::string body;
  std::string urlSeen;
  bool success = false;
  bool clearDelegateInFirst = false;
};

class LoaderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    server = std::make_unique<LocalHttpServer>([this](LocalHttpServer& target) { routes(target); });
  }
  void TearDown() override {
    // The server goes first: its handlers use configMutex and the config values, which are
    // declared after it and would be destroyed before it if this were left to the destructor. Its
    // own destructor also lets held requests finish.
    server.reset();
    EngineTest::TearDown();
  }

  void routes(LocalHttpServer& target) {
    target.server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1]);
      response.set_content("get " + std::string(request.matches[1]), "text/plain");
    });
    // Echoes the body it was sent, so one comparison covers both directions.
    target.server.Post(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1]);
      response.set_content("posted " + request.body, "text/plain");
    });
    target.server.Get("/auth", [](const httplib::Request& request, httplib::Response& response) {
      const std::string header = request.get_header_value("Authorization");
      // The header is returned with either status, so a failing test shows what the loader sent.
      response.status = header == "Basic dTpw" ? 200 : 401;
      response.set_content(header, "text/plain");
    });
    target.server.Get("/config", [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard<std::mutex> lock(configMutex);
      response.status = configStatus;
      response.set_content(configBody, "text/plain");
    });
    target.holdRequests("/slow");
  }

  void serveConfig(int status, const std::string& body) {
    // Both values change under one lock, so a handler cannot pair a new status with an old body.
    std::lock_guard<std::mutex> lock(configMutex);
    configStatus = status;
    configBody = body;
  }

  Loader* asyncLoader(RecordingDelegate& delegate) {
    // The pool owns the loader, so callers must not release it. The delegate is set by address and
    // must outlive the answer.
    Loader* loader = Loader::create();
    loader->asynchronous = true;
    loader->delegate = &delegate;
    return loader;
  }

  std::unique_ptr<LocalHttpServer> server;
  std::mutex configMutex;
  int configStatus = 200;
  std::string configBody;
};

TEST_F(LoaderTest, AnswersArriveOnTheMainThreadWithStatusAndBody) {
  struct Case {
    bool post;
    int status;
    std::string body;
  } cases[] = {
      {false, 200, "get 200"},          {false, 404, "get 404"},          {false, 500, "get 500"},
      {true, 200, "posted level=3"},    {true, 404, "posted level=3"},    {true, 500, "posted level=3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.post ? "POST " : "GET ") + std::to_string(c.status));
    RecordingDelegate delegate;
    Loader* loader = asyncLoader(delegate);
    QvString* url = server->qurl("/status/" + std::to_string(c.status));
    if (c.post) {
      loader->postUrl(url, QvData::createWithStdString("level=3"));
    } else {
      loader->loadUrl(url);
    }
    // This is no race: even if the answer has already arrived, it is not delivered before the pump
    // below runs.
    EXPECT_FALSE(delegate.done()) << "asynchronous answers wait for the main loop";
    ASSERT_TRUE(pumpMainThreadUntil([&] { return delegate.done(); }));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"withLoader", "finished"}));
    EXPECT_EQ(delegate.statusSeenFirst, c.status);
    EXPECT_EQ(loader->status, c.status);
    // Of the statuses tried just 200 counts as success, yet the body is delivered for all three.
    EXPECT_EQ(delegate.success, c.status == 200);
    EXPECT_EQ(delegate.body, c.body);
    EXPECT_EQ(delegate.urlSeen, url->toStdString());
  }
}

TEST_F(LoaderTest, SynchronousRequestCompletesInsideTheCall) {
  RecordingDelegate delegate;
  Loader* loader = Loader::create();
  loader->delegate = &delegate;
  // asynchronous keeps its default here, so the callbacks run inside loadUrl and no pump is
  // needed.
  loader->loadUrl(server->qurl("/status/200"));
  EXPECT_TRUE(delegate.success);
  EXPECT_EQ(delegate.body, "get 200");
}

TEST_F(LoaderTest, TimeOutIsATransportFailure) {
  RecordingDelegate delegate;
  Loader* loader = asyncLoader(delegate);
  // Far below the pump's five seconds, so the time-out ends the wait; /slow cannot answer first,
  // as its request is held.
  loader->timeout = 0.2f;
  loader->loadUrl(server->qurl("/slow"));
  ASSERT_TRUE(pumpMainThreadUntil([&] { return delegate.done(); }));
  EXPECT_FALSE(delegate.success);
  // Status 0 with null data marks a request that got no answer, unlike a 404, which has a status
  // and a body.
  EXPECT_EQ(loader->status, 0);
  EXPECT_EQ(loader->data, nullptr);
  EXPECT_EQ(delegate.body, "<null>");
}

TEST_F(LoaderTest, BasicAuthorisationSendsBase64OfUserColonPassword) {
  RecordingDelegate delegate;
  Loader* loader = asyncLoader(delegate);
  loader->loadUrlWithBasicAuth(server->qurl("/auth"), U"u"_qs, U"p"_qs);
  ASSERT_TRUE(pumpMainThreadUntil([&] { return delegate.done(); }));
  EXPECT_TRUE(delegate.success);
  EXPECT_EQ(delegate.body, "Basic dTpw");
}

TEST_F(LoaderTest, NullUrlSendsNothing) {
  RecordingDelegate delegate;
  Loader* loader = asyncLoader(delegate);
  loader->loadUrl(nullptr);
  loader->postUrl(nullptr, QvData::createWithStdString("x"));
  loader->loadUrlWithBasicAuth(nullptr, U"u"_qs, U"p"_qs);
  bool called = false;
  LoaderEx::startGet(nullptr, [&](QvData*, QvString*, bool) { called = true; });
  // runPending returns the number of tasks it ran; a null address reported as an ordinary failure
  // would have queued one.
  EXPECT_EQ(QvF::MainThread::runPending(), 0u);
  EXPECT_TRUE(delegate.calls.empty());
  EXPECT_FALSE(called);
  EXPECT_EQ(loader->count, 1) << "no request holds the loader";
}

// The application ending with requests out: their loaders go at once (a one-off loader with its
// completion and what it holds), and the answers that come later reach nobody.
TEST_F(LoaderTest, RequestsDroppedAtTheEndLetTheirLoadersGoAndHearNothing) {
  RecordingDelegate delegate;
  Loader* loader = asyncLoader(delegate);
  loader->loadUrl(server->qurl("/slow"));
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> heldByCompletion = held;
  bool completed = false;
  LoaderEx::startGet(server->qurl("/slow"), [&completed, held](QvData*, QvString*, bool) { completed = true; });
  // The completion now has the sole strong reference, so the weak pointer expires exactly when the
  // completion is destroyed.
  held.reset();
  EXPECT_EQ(loader->count, 2) << "the pool's reference and the request's";

  Loader::dropRequestsOut();
  EXPECT_EQ(loader->count, 1) << "only the pool holds the loader";
  // This drops the last reference to the loader, so the pointer must not be used below.
  QvAutoreleasePool::drainAndRelease();  // as the frame's pool is at its end
  EXPECT_TRUE(heldByCompletion.expired()) << "the one-off loader went, its completion with it";

  server->releaseHeldRequests();
  std::size_t answers = 0;
  // pumpMainThreadUntil discards the number of tasks run, so this loop counts them itself, within
  // a similar time limit.
  for (int round = 0; round < 5000 && answers < 2; ++round) {
    answers += QvF::MainThread::runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Without this check, the silence tested below could simply mean that the answers had not come
  // yet.
  EXPECT_EQ(answers, 2u) << "both answers came back to the main thread";
  EXPECT_TRUE(delegate.calls.empty());
  EXPECT_FALSE(completed);
}

TEST_F(LoaderTest, DelegateClearedInFirstCallbackGetsNoSecond) {
  RecordingDelegate delegate;
  delegate.clearDelegateInFirst = true;
  Loader* loader = asyncLoader(delegate);
  loader->loadUrl(server->qurl("/status/200"));
  ASSERT_TRUE(pumpMainThreadUntil([&] { return delegate.done(); }));
  // A wrongly sent second callback would already be listed, since both come in the same run of
  // tasks.
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"withLoader"});
}

TEST_F(LoaderTest, CacheKeepsTheLastGoodAnswerInsideTheCachesDirectory) {
  // A server of its own, so that its address can be taken away while the cache stays.
  auto configServer = std::make_unique<LocalHttpServer>([this](LocalHttpServer& target) { routes(target); });
  QvString* url = configServer->qurl("/config");
  QvString* cachePath = Loader::cacheFilePath(url);
  ASSERT_NE(cachePath, nullptr);
  // rfind from position 0 tests for a prefix. The added slash keeps out a sibling directory whose
  // name merely starts the same way.
  EXPECT_EQ(cachePath->toStdString().rfind(Platform::cachesDirectory() + "/", 0), 0u)
      << "the cache file lies inside the caches directory: " << cachePath->toStdString();

  auto fetch = [&](RecordingDelegate& delegate) {
    Loader* loader = asyncLoader(delegate);
    // Caching is switched on before the request starts. The lambda returns a loader, so it uses
    // EXPECT: a failing ASSERT returns without a value.
    loader->setKeepCacheFile();
    loader->loadUrl(url);
    EXPECT_TRUE(pumpMainThreadUntil([&] { return delegate.done(); }));
    return loader;
  };

  serveConfig(200, "good copy");
  RecordingDelegate first;
  fetch(first);
  EXPECT_TRUE(first.success);
  EXPECT_EQ(Platform::readFile(cachePath->toStdString()).value_or("<missing>"), "good copy");

  // An error page reaches the caller as it came, but never replaces the good copy.
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    serveConfig(status, "error page");
    RecordingDelegate failed;
    Loader* loader = fetch(failed);
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(loader->status, status);
    EXPECT_EQ(failed.body, "error page");
    EXPECT_EQ(Platform::readFile(cachePath->toStdString()).value_or("<missing>"), "good copy");
  }

  // No server at all: the cached copy stands in, still reported as a failure.
  configServer.reset();
  RecordingDelegate offline;
  Loader* loader = fetch(offline);
  EXPECT_FALSE(offline.success);
  EXPECT_EQ(loader->status, 0);
  // The time-out test also ends with status 0 but has no body; here the kept file supplies one.
  EXPECT_EQ(offline.body, "good copy");
}

TEST_F(LoaderTest, LoaderExCallsItsCompletionAndLetsItselfGo) {
  struct Result {
    bool done = false;
    bool success = false;
    std::string body;
  } get, post;
  auto recordInto = [](Result& result) {
    // The capture refers to the caller's object and stays valid after recordInto returns; get and
    // post must outlive both requests.
    return [&result](QvData* data, QvString*, bool ok) {
      result = {true, ok, text(data)};
    };
  };
  LoaderEx::startGet(server->qurl("/status/200"), recordInto(get));
  LoaderEx::startPost(server->qurl("/status/500"), QvData::createWithStdString("x"), recordInto(post));
  // The two requests are independent, so their answers may come in either order.
  ASSERT_TRUE(pumpMainThreadUntil([&] { return get.done && post.done; }));
  EXPECT_TRUE(get.success);
  EXPECT_EQ(get.body, "get 200");
  EXPECT_FALSE(post.success);
  EXPECT_EQ(post.body, "posted x");
  // Both loaders now sit in the pool only; the sanitizer build reports them if they leak.
  QvAutoreleasePool::drainAndRelease();
}

}  // namespace

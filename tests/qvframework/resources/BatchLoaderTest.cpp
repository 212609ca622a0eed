/*
 * Runs chunk batches and file fetches against a local HTTP server and checks which names get a
 * path in the caches directory. The server's handler notes each requested name under a mutex,
 * while the loaders report back through callbacks. A test starts a loader, pumps the main thread
 * until the batch is idle or a finish counter reaches the expected number, and only then compares
 * the callback log, the requested names and the written files.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/BatchLoader.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/resources/FileFetcher.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

class DownloadTest : public EngineTest {
 protected:
  void routes(LocalHttpServer& target) {
    // The group takes everything after /files/, slashes included, so "sub/two.xml" is recorded as
    // one name.
    target.server.Get(R"(/files/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
      const std::string name = request.matches[1];
      {
        // httplib runs handlers on its own threads, so the list is shared with the test's thread
        // and needs the lock.
        std::lock_guard<std::mutex> lock(requestsMutex);
        requested.push_back(name);
      }
      // A 404 still carries a body, so a loader has to judge failure by the status and not by
      // missing content.
      response.status = name == "missing" ? 404 : 200;
      response.set_content("content of " + name, "text/plain");
    });
  }

  // Returns a copy made under the lock, so a comparison isn't disturbed by a request that arrives
  // meanwhile.
  std::vector<std::string> requestedNames() {
    std::lock_guard<std::mutex> lock(requestsMutex);
    return requested;
  }

  std::mutex requestsMutex;
  std::vector<std::string> requested;
  // Declared last: the mutex and the list exist before the server can use them, and the server is
  // destroyed before they are.
  LocalHttpServer server{[this](LocalHttpServer& target) { routes(target); }};
};

// A chunk that logs what happened to it.
class LoggingChunk : public BatchLoader::Chunk {
 public:
  LoggingChunk(std::string name, QvString* url, bool ready, std::vector<std::string>* log)
      : name_(std::move(name)), url_(qvRetain(url)), ready_(ready), log_(log) {}
  void dealloc() override {
    qvClear(url_);
    BatchLoader::Chunk::dealloc();
  }
  bool isReady() override { return ready_; }
  QvString* getUrl() override { return url_; }
  void onDownloaded(QvData* data) override { log_->push_back(name_ + " downloaded: " + data->toStdString()); }
  void onDownloadFailed() override { log_->push_back(name_ + " failed"); }

 private:
  std::string name_;
  QvString* url_ = nullptr;
  bool ready_ = false;
  // Not owned: the vector must outlive the chunk's last callback.
  std::vector<std::string>* log_ = nullptr;
};

// Five chunks give three requests. The ready one and the one with a null URL are passed over
// without a request or a callback, and the 404 doesn't stop the batch.
TEST_F(DownloadTest, BatchLoaderDownloadsInOrderAndSkipsReadyChunks) {
  std::vector<std::string> log;
  BatchLoader* batch = BatchLoader::create();
  struct {
    const char* name;
    const char* file;
    bool ready;
  } chunks[] = {{"first", "a", false}, {"second", "b", true}, {"third", "c", false},
                {"fourth", "missing", false}, {"no address", nullptr, false}};
  for (const auto& c : chunks) {
    QvString* url = c.file ? QvString::createWithStdString(server.url("/files/") + c.file) : nullptr;
    auto* chunk = new LoggingChunk(c.name, url, c.ready, &log);
    batch->addChunk(chunk);
    // Gives up the creator's reference; from here the batch's own reference keeps the chunk alive
    // until its callback has run.
    chunk->release();
  }
  // No start call is needed: adding chunks already sets the batch going.
  EXPECT_TRUE(batch->busy);
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !batch->busy; }));
  EXPECT_EQ(log, (std::vector<std::string>{"first downloaded: content of a", "third downloaded: content of c",
                                           "fourth failed"}));
  EXPECT_EQ(requestedNames(), (std::vector<std::string>{"a", "c", "missing"}));
  EXPECT_EQ(batch->chunks->count(), 0);
}

TEST_F(DownloadTest, FileFetcherWritesGoodAnswersAndResumesForAppendedNames) {
  auto* names = QvArray<QvString>::create();
  for (const char* name : {"one.xml", "missing", "sub/two.xml"}) names->addObject(QvString::createWithStdString(name));
  int finished = 0;
  auto* fetcher = new FileFetcher();
  fetcher->initWithFiles(names, 0, QvString::createWithStdString(server.url("/files/%1")));
  fetcher->listener = [&finished] { ++finished; };
  EXPECT_TRUE(fetcher->isPending(U"one.xml"_qs));
  ASSERT_TRUE(pumpMainThreadUntil([&] { return finished == 1; }));

  const std::string caches = Platform::cachesDirectory();
  EXPECT_EQ(Platform::readFile(caches + "/one.xml").value_or("<missing>"), "content of one.xml");
  EXPECT_FALSE(Platform::pathExists(caches + "/missing")) << "a 404 answer is skipped";
  EXPECT_EQ(Platform::listDirectoryNames(caches), std::vector<std::string>{"one.xml"})
      << "a name with a folder in it is not written";
  EXPECT_FALSE(fetcher->isPending(U"one.xml"_qs));

  // Appending to the array is enough for the fetcher to count the names as pending, but they are
  // fetched only after resume().
  for (const char* name : {"three.xml", "four.xml"}) names->addObject(QvString::createWithStdString(name));
  EXPECT_TRUE(fetcher->isPending(U"four.xml"_qs));
  fetcher->resume();
  ASSERT_TRUE(pumpMainThreadUntil([&] { return finished == 2; }));
  // Each name appears once: resuming goes on after the names already handled and retries neither
  // the 404 nor the unwritten name.
  EXPECT_EQ(requestedNames(),
            (std::vector<std::string>{"one.xml", "missing", "sub/two.xml", "three.xml", "four.xml"}));
  EXPECT_EQ(Platform::readFile(caches + "/four.xml").value_or("<missing>"), "content of four.xml");

  names->addObject(U"five.xml"_qs);
  fetcher->resume();
  ASSERT_TRUE(pumpMainThreadUntil([&] { return finished == 3; }));
  EXPECT_EQ(requestedNames().back(), "five.xml");
  fetcher->release();
}

TEST_F(DownloadTest, SelfReleasingFileFetcherLetsItselfGoOnlyOnce) {
  // The fetcher gives up its own reference when its list is first done; an owner that kept it
  // to append names must keep its reference through every later resume.
  auto* names = QvArray<QvString>::create();
  names->addObject(U"one.xml"_qs);
  int finished = 0;
  auto* fetcher = new FileFetcher();
  fetcher->initWithFiles(names, 1, QvString::createWithStdString(server.url("/files/%1")));
  fetcher->listener = [&finished] { ++finished; };
  fetcher->retain();  // the owner's
  // The count goes from 1 at creation to 2 with the owner's retain, then back to 1 after the first
  // finish. Rounds 2 and 3 must leave it at 1, or the owner's reference would be gone.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(pumpMainThreadUntil([&] { return finished == round; }));
    // Drained before the count is read, so that a release deferred to the pool has taken effect.
    QvAutoreleasePool::drainAndRelease();
    EXPECT_EQ(fetcher->count, 1);
    names->addObject(QvString::createWithStdString("more" + std::to_string(round) + ".xml"));
    fetcher->resume();
  }
  // The resume at the end of round 3 causes a fourth finish, which is awaited before the fetcher
  // is released.
  ASSERT_TRUE(pumpMainThreadUntil([&] { return finished == 4; }));
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(fetcher->count, 1);
  fetcher->release();
}

using CachesPathTest = EngineTest;

TEST_F(CachesPathTest, OnlyPlainFileNamesGetAPath) {
  EXPECT_EQ(cachesPathForName(U"thumb_12.raw"_qs)->toStdString(), Platform::cachesDirectory() + "/thumb_12.raw");
  for (const char32_t* name : {U"", U".", U"..", U"../escape", U"a/b", U"/etc/passwd"}) {
    SCOPED_TRACE(QvString::createWithUtf32(name, -1)->toStdString());
    EXPECT_EQ(cachesPathForName(QvString::createWithUtf32(name, -1)), nullptr);
  }
  // The length is explicit because the name holds a zero character; measured as a terminated
  // string it would pass as plain "a".
  EXPECT_EQ(cachesPathForName(QvString::createWithUtf32(U"a\0b", 3)), nullptr);
  EXPECT_EQ(cachesPathForName(nullptr), nullptr);
}

}  // namespace

/*
 * Exercises the server-config client against an HTTP server running inside the test: the query it
 * builds, how a good reply reaches delegates, preferences and the cached file, and which replies
 * are dropped. A test sets the fixture's reply, status or slowFirst, and the route reads them when
 * a request arrives. The route runs on server threads, so its counter is atomic and its query list
 * locked, while the test pumps the main thread until the reply has been handled. The manager is a
 * singleton; resetting it clears state between tests and also stands for a new run of the game.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/social/ServerConfigManager.h"
#include "platform/FileSystem.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/CachesPath.h"
#include "tests/game/GameTestSupport.h"
#include "tests/qvframework/resources/LocalHttpServer.h"

namespace {

using ::testing::ElementsAre;

// Plays both roles of a delegate: it adds parts to the query and records the seq of each config
// handed to it. A null array and an empty one are separate ways to add nothing.
struct Consumer : ServerConfigManagerDelegate {
  explicit Consumer(std::vector<std::string> parts, bool answersNull = false) : parts_(std::move(parts)), null_(answersNull) {}
  void onServerConfigReceived(XMLNode* root) override {
    // A root without the attribute is logged as "-", so it still counts as a delivery.
    QvString* seq = root->getAttribute(U"seq"_qs);
    heard.push_back(seq ? seq->toStdString() : "-");
  }
  QvArray<QvString>* getServerConfigParams() override {
    if (null_) return nullptr;
    QvArray<QvString>* array = QvArray<QvString>::create();
    for (const std::string& part : parts_) array->addObject(QvString::createWithStdString(part));
    return array;
  }
  std::vector<std::string> heard;

 private:
  std::vector<std::string> parts_;
  bool null_;
};

class ServerConfigManagerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Platform::UserDefaults::resetStandard();
    store = (new Preferences())->init();
    ServerConfigManager::resetInstance();
    ServerConfigManager::setServerUrl(server.url(""));
  }
  // Runs while the server member is being constructed. The handler captures the fixture, not
  // copies, so a test can change reply or status between two requests.
  void routes(LocalHttpServer& target) {
    target.server.Get("/config-server/xml-config", [this](const httplib::Request& request, httplib::Response& response) {
      const int n = ++requests;
      {
        // Two requests in flight are answered on two server threads.
        std::lock_guard<std::mutex> lock(queriesMutex);
        // Keeps what follows the '?'. In a target without one, find gives npos, npos + 1 wraps to
        // 0 and the whole target is kept.
        queries.push_back(request.target.substr(request.target.find('?') + 1));
      }
      // Sleeps after the lock is released, so a second request can log its query and be answered
      // while the first still waits.
      if (n == 1 && slowFirst) std::this_thread::sleep_for(std::chrono::milliseconds(400));
      response.status = status;
      response.set_content(n == 1 && slowFirst ? "<response seq='slow'/>" : reply, "text/xml");
    });
  }
  void TearDown() override {
    // The manager reads its sequence from the preferences, so it is dropped before the store is.
    ServerConfigManager::resetInstance();
    ServerConfigManager::setServerUrl("");
    qvClear(store);
    GameTest::TearDown();
  }
  static std::string storedFile() { return cachesPathForName(U"servconfig.xml"_qs)->toStdString(); }
  std::string storedSeq() const {
    QvString* seq = store->getString(U"SERVER_CONFIG_SEQ"_qs);
    return seq ? seq->toStdString() : "none";
  }
  // Sends one request and waits for its reply.
  void request() {
    // Needs a Counter on handled among the delegates: it is the count that shows a reply arrived.
    // Without one, or with a rejected reply, the wait runs out and the assertion fails.
    const int before = answered();
    ServerConfigManager::instance()->requestConfig();
    ASSERT_TRUE(pumpMainThreadUntil([&] { return answered() > before; }));
  }
  int answered() const { return handled; }

  Preferences* store = nullptr;
  std::atomic<int> requests{0};
  std::mutex queriesMutex;
  std::vector<std::string> queries;
  bool slowFirst = false;
  int status = 200;
  std::string reply = "<response seq='7'><parameters/></response>";
  int handled = 0;
  struct Counter : ServerConfigManagerDelegate {
    explicit Counter(int* count) : count_(count) {}
    void onServerConfigReceived(XMLNode*) override { ++*count_; }
    int* count_;
  };
  // Declared last because the route uses the members above: they are constructed before the server
  // starts and destroyed after it.
  LocalHttpServer server{[this](LocalHttpServer& target) { routes(target); }};
};

TEST_F(ServerConfigManagerTest, TheQueryCarriesTheSequenceTheConsumersPartsAndTheEdition) {
  Consumer first({"a=1", "b=2"});
  Consumer empty({});
  Consumer null({}, true);
  ServerConfigManager* manager = ServerConfigManager::instance();
  // The first consumer is added twice, yet its a=1&b=2 is expected once in the query; the empty
  // and null ones must not leave a stray '&'.
  for (ServerConfigManagerDelegate* consumer : std::vector<ServerConfigManagerDelegate*>{&first, &empty, &null, &first}) {
    manager->addDelegate(consumer);
  }
  const std::string edition = "app=krel2_f2p&platform=iphone&store=AppleAppStore&version=" +
                              QvNative::getAppShortVersion()->toStdString();
  const std::string base = server.url("/config-server/xml-config?");
  EXPECT_EQ(manager->buildRequestUrl()->toStdString(), base + "a=1&b=2&" + edition) << "no stored sequence: no seq part";
  store->setString(U"a b-c_9.Z'~"_qs, U"SERVER_CONFIG_SEQ"_qs, false);
  // The sequence is percent-encoded beyond the usual set: the space becomes %20, '-' %2D, '_' %5F
  // and '.' %2E, while letters, digits, the quote and '~' pass through.
  EXPECT_EQ(manager->buildRequestUrl()->toStdString(), base + "seq=a%20b%2Dc%5F9%2EZ'~&a=1&b=2&" + edition);
}

TEST_F(ServerConfigManagerTest, AGoodReplyIsKeptHandedToEveryConsumerAndReadByTheNextRun) {
  Consumer consumer({});
  Counter counter(&handled);
  ServerConfigManager::instance()->addDelegate(&consumer);
  ServerConfigManager::instance()->addDelegate(&counter);
  request();
  EXPECT_THAT(consumer.heard, ElementsAre("7"));
  EXPECT_EQ(storedSeq(), "7");
  EXPECT_EQ(Platform::readFile(storedFile()).value_or(""), reply);
  EXPECT_THAT(trace, ::testing::Contains("server config received seq 7"));
  EXPECT_NE(queries.front().find("app=krel2_f2p"), std::string::npos);

  // The new instance has received no reply, so the config it returns must come from the stored
  // file.
  ServerConfigManager::resetInstance();
  XMLNode* stored = ServerConfigManager::instance()->getConfig();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->getAttribute(U"seq"_qs)->toStdString(), "7");
}

TEST_F(ServerConfigManagerTest, AFailedOrEmptyReplyLeavesTheStoredCopy) {
  Platform::writeFileAtomically(storedFile(), std::string("<response seq='3'/>"));
  // The file is written first and the instance dropped after, so that the next one starts from seq
  // 3.
  ServerConfigManager::resetInstance();
  ASSERT_NE(ServerConfigManager::instance()->getConfig(), nullptr);
  struct Case {
    const char* name;
    int status;
    std::string reply;
  };
  const Case cases[] = {{"status 500", 500, "<response seq='9'/>"}, {"an empty body", 200, ""}, {"not XML", 200, "<respo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    status = c.status;
    reply = c.reply;
    const int before = requests;
    ServerConfigManager::instance()->requestConfig();
    // No delegate hears a rejected reply, so the wait uses two signs. The request count rises on a
    // server thread before the client has handled the answer; the flag alone would also pass if
    // nothing had been sent.
    ASSERT_TRUE(pumpMainThreadUntil([&] { return requests > before && !ServerConfigManager::instance()->hasRequestInFlight(); }));
    EXPECT_EQ(Platform::readFile(storedFile()).value_or(""), "<response seq='3'/>");
    EXPECT_EQ(ServerConfigManager::instance()->getConfig()->getAttribute(U"seq"_qs)->toStdString(), "3");
    EXPECT_EQ(storedSeq(), "none");
  }
}

// Later means arriving later, not sent later: the first request sleeps 400 ms, the second is
// answered meanwhile with "fast", and then "slow" replaces it in the config and in the
// preferences.
TEST_F(ServerConfigManagerTest, OfTwoRequestsInFlightTheLaterReplyWins) {
  Consumer consumer({});
  Counter counter(&handled);
  ServerConfigManager::instance()->addDelegate(&consumer);
  ServerConfigManager::instance()->addDelegate(&counter);
  slowFirst = true;
  reply = "<response seq='fast'/>";
  ServerConfigManager::instance()->requestConfig();
  // Lets the first request reach the server first, since the route gives the slow answer to
  // whichever is counted as number 1.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ServerConfigManager::instance()->requestConfig();
  ASSERT_TRUE(pumpMainThreadUntil([&] { return handled == 2; }));
  EXPECT_THAT(consumer.heard, ElementsAre("fast", "slow"));
  EXPECT_EQ(ServerConfigManager::instance()->getConfig()->getAttribute(U"seq"_qs)->toStdString(), "slow");
  EXPECT_EQ(storedSeq(), "slow");
}

TEST_F(ServerConfigManagerTest, NothingIsSentWithoutAServerOrANetwork) {
  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  ServerConfigManager::instance()->requestConfig();
  // The network is back before the second attempt, so the two conditions are tried one at a time.
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
  ServerConfigManager::setServerUrl("");
  ServerConfigManager::instance()->requestConfig();
  EXPECT_FALSE(ServerConfigManager::instance()->hasRequestInFlight());
  // A request sent by mistake would need time to reach the route; reading the count at once could
  // miss it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(requests.load(), 0);
}

}  // namespace

/*
 * Runs the cloud key-value store over real HTTP against a server process and checks the events it
 * raises, the values it returns and the document the server ends up with. Each test launches the
 * store for a device folder, writes keys, then calls seen(), which waits for the store to go idle
 * before handing back the events. Launching again on the same folder plays a restart, and on
 * another folder a second device on the same account.
 */
#include "platform/CloudKeyValueStore.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace Cloud = Platform::CloudKeyValueStore;
using Kind = Cloud::Event::Kind;

// The store against the real server; each "device" is a data folder of its own.
class CloudKeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running());
    Cloud::reset();
  }
  // The listener holds a pointer to this fixture, so the store is reset before the fixture's
  // members are destroyed.
  void TearDown() override { Cloud::reset(); }

  // Starts the store as device's launch would.
  void launch(const TempDir& device, const std::string& account = "family") {
    // The reset comes before the list is cleared, so the list starts afresh for this launch.
    Cloud::reset();
    {
      std::lock_guard<std::mutex> lock(mutex);
      events.clear();
    }
    Cloud::setTransport([](const std::string& method, const std::string& url, const std::string& body) {
      httplib::Client client(url.substr(0, url.find('/', 7)));
      // One second is shorter than the 2500 ms delay of the time-out case, so that case ends
      // without an answer.
      client.set_read_timeout(1, 0);
      const std::string path = url.substr(url.find('/', 7));
      auto result = method == "PUT" ? client.Put(path, body, "application/json") : client.Get(path);
      Cloud::HttpAnswer answer;
      // Without a result the answer keeps its default values, which is how a lost connection or a
      // time-out is passed to the store.
      if (result) answer = {result->status, result->body};
      return answer;
    });
    Cloud::setListener([this](const Cloud::Event& event) {
      std::lock_guard<std::mutex> lock(mutex);
      events.push_back(event.kind);
    });
    // Comes last, so that the transport and the listener are already in place when the store gets
    // its server address.
    Cloud::configure(server.url(), account, device.path());
  }
  std::vector<Kind> seen() {
    // The wait must come before the lock: the listener takes the same mutex, and waiting while
    // holding it could block both sides for good.
    Cloud::waitUntilIdle();
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  void fault(const std::string& query, const std::string& body = "") {
    httplib::Client client("127.0.0.1", server.port());
    // Checks only that the server answered, not with which status. A failed assertion here leaves
    // this helper but not the test that called it.
    ASSERT_TRUE(client.Post("/admin/fault?path=/kv&" + query, body, "text/plain"));
  }
  Json::Value serverDocument() {
    httplib::Client client("127.0.0.1", server.port());
    auto result = client.Get("/kv/family");
    Json::Value root;
    // With no answer the parse fails on empty text and the root stays null, so a version read from
    // it is 0.
    Json::Reader().parse(result ? result->body : "", root);
    return root;
  }

  TempDir serverData, deviceA, deviceB;
  // Declared after serverData because it needs that path when built; members go in reverse order,
  // so the server is gone before its folder is.
  ServerProcess server{KREL2_SERVER, serverData.path()};
  std::mutex mutex;
  std::vector<Kind> events;
};

TEST_F(CloudKeyValueStoreTest, AChangeOnOneDeviceReachesTheOtherAsAnExternalChange) {
  launch(deviceA);
  EXPECT_TRUE(Cloud::isAvailable());
  Json::Value progress;
  // Too large for 32 bits, so a store that narrowed integers would fail the read on device B. The
  // 40.5 below is exact in binary and can be compared for equality.
  progress["level"] = Json::Int64(5000000000LL);
  progress["percent"] = 40.5;
  Cloud::set("GAME_PROGRESS", progress);
  EXPECT_EQ(seen(), std::vector<Kind>{Kind::Uploaded});
  EXPECT_EQ(Cloud::version(), 1);

  // Device B's launch reads what A sent, as A's types.
  launch(deviceB);
  EXPECT_EQ(seen(), std::vector<Kind>{Kind::ExternalChange});
  EXPECT_EQ(Cloud::get("GAME_PROGRESS")["level"].asInt64(), 5000000000LL);
  EXPECT_EQ(Cloud::get("GAME_PROGRESS")["percent"].asDouble(), 40.5);
  Cloud::set("SUPERPOWERS_PREFS", Json::Value("b"));
  // The list runs from B's launch, so the earlier external change is still in front of the upload.
  EXPECT_EQ(seen(), (std::vector<Kind>{Kind::ExternalChange, Kind::Uploaded}));

  // A, still standing on version 1, hears of B's change when it asks; its own keys stay.
  launch(deviceA);
  EXPECT_EQ(Cloud::get("SUPERPOWERS_PREFS").asString(), "b");
  EXPECT_EQ(Cloud::version(), 2);
  // The local copy answers at once without the server.
  server.stop();
  launch(deviceA);
  EXPECT_EQ(Cloud::get("GAME_PROGRESS")["percent"].asDouble(), 40.5);
  EXPECT_EQ(seen(), std::vector<Kind>{Kind::Unreachable});
}

TEST_F(CloudKeyValueStoreTest, AWriteOnAStaleVersionTakesTheOtherDevicesKeysAndKeepsItsOwn) {
  launch(deviceA);
  Cloud::set("mine", Json::Value(1));
  Cloud::waitUntilIdle();
  ASSERT_EQ(Cloud::version(), 1);
  {
    httplib::Client client("127.0.0.1", server.port());
    // Written past the store: the server moves from version 1 to 2 while the store still stands on
    // 1.
    ASSERT_EQ(client.Put("/kv/family?version=1", R"({"mine":1,"theirs":2})", "application/json")->status, 200);
  }
  Cloud::set("mine", Json::Value(3));
  // The second write is based on version 1, so the store first takes in version 2 with "theirs",
  // then uploads its own "mine" of 3 over the server's 1, which makes version 3.
  EXPECT_EQ(seen(), (std::vector<Kind>{Kind::Uploaded, Kind::ExternalChange, Kind::Uploaded}));
  const Json::Value root = serverDocument();
  EXPECT_EQ(root["version"].asInt64(), 3);
  EXPECT_EQ(root["document"]["mine"].asInt(), 3);
  EXPECT_EQ(root["document"]["theirs"].asInt(), 2);
  EXPECT_EQ(Cloud::get("theirs").asInt(), 2);
}

TEST_F(CloudKeyValueStoreTest, BadAnswersKeepTheLocalCopyAndItIsSentLater) {
  struct Case {
    const char* name;
    std::string query;
    std::string body;
  };
  const Case cases[] = {{"server error", "status=500", ""},
                        {"malformed", "", "{\"version\": "},
                        {"a version that is no number", "", "{\"version\": \"seven\"}"},
                        {"time-out", "delay=2500", ""}};
  // Grows across the cases, so each one sends a value the server does not hold yet.
  int64_t value = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch(deviceA);
    // Read before the fault is set, because this request also goes to /kv and would use up the
    // single faulty answer.
    const int64_t before = serverDocument()["version"].asInt64();
    fault(c.query + "&count=1", c.body);
    Cloud::set("k", Json::Value(Json::Int64(++value)));
    EXPECT_EQ(seen(), std::vector<Kind>{Kind::Unreachable});
    EXPECT_EQ(Cloud::get("k").asInt64(), value);
    // The copy survives a restart of the game and goes up at the next check.
    launch(deviceA);
    EXPECT_EQ(seen(), std::vector<Kind>{Kind::Uploaded});
    EXPECT_EQ(serverDocument()["document"]["k"].asInt64(), value);
    // One step up shows that the failed attempt changed nothing on the server and the retry was
    // stored once.
    EXPECT_EQ(serverDocument()["version"].asInt64(), before + 1);
  }
  // The server down: kept, and sent once it is back.
  server.stop();
  Cloud::set("k", Json::Value(99));
  // Only the last event counts here, as the list still holds those since the last launch.
  EXPECT_EQ(seen().back(), Kind::Unreachable);
  ASSERT_TRUE(server.restart());
  // The store is not configured again, so it must reach the restarted server at the address it
  // already has.
  Cloud::checkForChanges();
  EXPECT_EQ(seen().back(), Kind::Uploaded);
  EXPECT_EQ(serverDocument()["document"]["k"].asInt(), 99);
}

TEST_F(CloudKeyValueStoreTest, ADocumentThatIsNoDictionaryIsReplacedByTheDevicesCopy) {
  launch(deviceA);
  Cloud::set("k", Json::Value(7));
  ASSERT_EQ(seen(), std::vector<Kind>{Kind::Uploaded});
  // The version and the document come back broken once each.
  fault("count=2", "{\"version\": 5, \"document\": [1]}");
  Cloud::checkForChanges();
  // A copy taken under the lock, so it can be searched without holding the mutex.
  const std::vector<Kind> events = seen();
  EXPECT_NE(std::find(events.begin(), events.end(), Kind::Replaced), events.end());
  EXPECT_EQ(Cloud::get("k").asInt(), 7);
  // Both faulty answers have to be used up by now, or this read would get one of them.
  EXPECT_EQ(serverDocument()["document"]["k"].asInt(), 7);
}

TEST_F(CloudKeyValueStoreTest, WithoutAnAccountOrMarkedUnavailableTheStoreIsMissing) {
  launch(deviceA, "");
  EXPECT_FALSE(Cloud::isAvailable());
  Cloud::set("k", Json::Value(1));
  EXPECT_TRUE(Cloud::get("k").isNull());
  launch(deviceA);
  // Set after the launch, which begins with a reset. From here neither a write nor a raised change
  // may produce an event.
  Cloud::setUnavailable(true);
  EXPECT_FALSE(Cloud::isAvailable());
  Cloud::set("k", Json::Value(1));
  Cloud::raiseExternalChange();
  EXPECT_TRUE(seen().empty());
  EXPECT_EQ(serverDocument()["version"].asInt64(), 0);
}

}  // namespace

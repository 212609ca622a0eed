/*
 * Follows analytics events from the logging call to what a real server process keeps. A call on
 * the supervisor gathers values from the fixed source, the preferences and the caller's keys; the
 * clients hold each event in an outbox file until the server takes it, and received() reads the
 * kept events back over the server's admin path. Supervisor, clients and shared preferences live
 * for the whole process, so the fixture resets them around each test, and a test must start the
 * services before its events count. The event table and the outbox text format are checked without
 * a server.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/AnalyticsClients.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Values the standard parameters read from progress, the store and the social services.
struct FixedSource : AnalyticsParamsSource {
  int32_t levelsWon() override { return 7; }
  int32_t medals() override { return 11; }
  int32_t energy() override { return 3; }
  int32_t coins() override { return 250; }
  int32_t coinsSpent() override { return 40; }
  // The numbers differ by key and position so that a mix-up shows: hints_used must come out as 3,
  // the third number for "hints", while powerups_left comes out as 60, more than any single count,
  // so it has to be a sum over several keys.
  ItemCounts itemCounts(const char* shortKey) override {
    return std::string(shortKey) == "hints" ? ItemCounts{1, 2, 3} : ItemCounts{10, 20, 30};
  }
  int32_t clothesOwned() override { return 2; }
  int32_t blitzWon() override { return 4; }
  int32_t blitzPlayed() override { return 9; }
  SocialUser socialUser() override { return user; }
  SocialUser user;
};

class AnalyticsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure here makes gtest skip the test body, so no test runs against a server that
    // did not come up.
    ASSERT_TRUE(server.running());
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    AnalyticsClients::instance().resetForTests();
    AnalyticsClients::setServerUrl(server.url());
    supervisor()->stopForTests();
    supervisor()->setParamsSource(&source);
  }
  void TearDown() override {
    // Sends still under way must end while the URL, the preferences and the source are all in
    // place; the lines below take them away one by one.
    AnalyticsClients::instance().waitUntilIdle();
    AnalyticsClients::setServerUrl("");
    AnalyticsClients::instance().resetForTests();
    supervisor()->stopForTests();
    // The source is a member of the fixture and the supervisor outlives it, so the pointer has to
    // be dropped before the fixture is destroyed.
    supervisor()->setParamsSource(nullptr);
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    EngineTest::TearDown();
  }
  static AnalyticsSupervisor* supervisor() { return AnalyticsSupervisor::instance(); }

  // The events the server kept, after the clients sent what they hold.
  Json::Value received() {
    AnalyticsClients::instance().waitUntilIdle();
    auto reply = httplib::Client("127.0.0.1", server.port()).Get("/admin/analytics");
    Json::Value events;
    // Without a reply the text is empty, the check below fails and the result is a null value of
    // size 0. A test that expects no events therefore still fails when the server is silent.
    std::istringstream text(reply ? reply->body : "");
    Json::CharReaderBuilder reader;
    std::string errors;
    EXPECT_TRUE(reply && Json::parseFromStream(reader, text, &events, &errors)) << errors;
    return events;
  }
  static std::vector<std::string> clientsOf(const Json::Value& events) {
    std::vector<std::string> out;
    for (const Json::Value& event : events) out.push_back(event["client"].asString() + " " + event["event"].asString());
    return out;
  }
  // JsonCpp returns member names in its own order, not the order they were set, which is why the
  // callers compare them unordered.
  static std::vector<std::string> keysOf(const Json::Value& event) { return event["params"].getMemberNames(); }
  // Sets the keys in the order given, through the callback that the supervisor calls with the
  // event's dictionary. The order matters to the session client, which keeps the keys set last.
  void logWithKeys(const char* event, const std::vector<std::pair<std::string, int>>& keys) {
    supervisor()->logEventF2pWithParams(event, [&](QvDictionary* parameters) {
      for (const auto& [key, value] : keys) {
        parameters->setObjectForKey(QvNumber::numberWithInt(value), QvString::createWithStdString(key));
      }
    });
  }

  // Declared before the server, whose initializer uses its path; members are destroyed in reverse,
  // so the server goes before its folder does.
  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--now 1700000000"};
  Preferences* prefs = nullptr;
  FixedSource source;
};

// The names must match the sent ones letter for letter, "pushtoken_recieved" included.
const std::vector<std::string> kStandardKeys = {
    "general_levels_won", "medals", "energy", "coins", "general_gates_unlocked", "additional_gates_unlocked",
    "cartoons_watched", "video_ads_watched", "energy_zero", "age", "cohort", "facebook_friends", "money_spent",
    "coins_spent", "real_purchases_number", "soft_purchases_number", "powerups_bought", "powerups_left",
    "powerups_used", "hints_bought", "hints_left", "hints_used", "clothes_bought", "pushtoken_recieved",
    "blitz_won", "blitz_played", "session_number", "offline", "blitz_friends"};
// facebook_friends is left out because the standard list already has it; listed twice, it would
// make the joined list expect two members of that name.
const std::vector<std::string> kSocialKeys = {"facebook_birthyear", "facebook_birthday", "facebook_gender"};
// The session client's own set: it says "levels_won" where the standard set says
// "general_levels_won", though both are about the same progress.
const std::vector<std::string> kShortKeys = {"levels_won", "medals", "money_spent", "real_purchases_number",
                                             "soft_purchases_number"};

// The first list is taken by value, so the shared constants stay as they are when the second is
// appended.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A set of 190 names out of 190 entries proves that none repeats, and looking up each name must
// give back the very entry it came from, not a copy. Of the two masks, 31 has the lowest bit set
// as well, so those events also reach the session client; 32 entries have that bit alone.
TEST(AnalyticsEventTable, HoldsEveryEventOnceWithTheSessionOnlyEventsMaskedOne) {
  // Fatal because index 189 is read further down, which would lie past the end of a shorter table.
  ASSERT_EQ(AnalyticsEventF2p::count(), 190);
  std::set<std::string> names;
  int sessionOnly = 0;
  for (int i = 0; i < AnalyticsEventF2p::count(); ++i) {
    const AnalyticsEventF2p& event = AnalyticsEventF2p::table()[i];
    names.insert(event.name);
    ASSERT_TRUE(event.mask == 31 || event.mask == 1) << event.name;
    sessionOnly += event.mask == 1;
    EXPECT_EQ(AnalyticsEventF2p::named(event.name), &event);
  }
  EXPECT_EQ(names.size(), 190u);
  EXPECT_EQ(sessionOnly, 32);
  EXPECT_STREQ(AnalyticsEventF2p::table()[0].name, "LAUNCH_FIRST_TIME");
  EXPECT_STREQ(AnalyticsEventF2p::table()[189].name, "CUSTOM_AMAZONGIFT_GIVEN");
  EXPECT_EQ(AnalyticsEventF2p::named("MAP_SCREEN_SHOWN")->mask, 1);
  EXPECT_EQ(AnalyticsEventF2p::named("LEVSCR_LEVEL_WON")->mask, 31);
  EXPECT_EQ(AnalyticsEventF2p::named("NO_SUCH_EVENT"), nullptr);
}

// The suite name ends in DeathTest so that gtest runs it ahead of the other suites, before the
// fixture has started any server. The second argument is matched against the error output, so the
// message must contain the wrong name.
TEST(AnalyticsEventTableDeathTest, ANameOutsideTheTableStopsTheProcess) {
  EXPECT_DEATH(AnalyticsSupervisor::instance()->logEventF2p("MAP_SCREEN_SHOWN_TYPO"), "MAP_SCREEN_SHOWN_TYPO");
}

// The early event has mask 31 and would show up under both clients if it were held back for later;
// its absence shows that it is dropped, not queued.
TEST_F(AnalyticsTest, NothingIsSentBeforeTheServicesStart) {
  supervisor()->logEventF2p("LEVSCR_LEVEL_WON");
  supervisor()->startAnalyticsServices();
  supervisor()->logEventF2p("MAP_SCREEN_SHOWN");
  EXPECT_THAT(clientsOf(received()), ElementsAre("session MAP_SCREEN_SHOWN"));
}

// With mask 1 an event reaches the session client alone; with 31 it reaches both, and the "events"
// copy is expected ahead of the "session" one.
TEST_F(AnalyticsTest, EachClientGetsItsSetAsTheMaskSays) {
  supervisor()->startAnalyticsServices();
  logWithKeys("MAP_SCREEN_SHOWN", {{"from", 1}});
  logWithKeys("LEVSCR_LEVEL_WON", {{"stars", 3}, {"coins", 999}});
  const Json::Value events = received();
  ASSERT_THAT(clientsOf(events),
              ElementsAre("session MAP_SCREEN_SHOWN", "events LEVSCR_LEVEL_WON", "session LEVSCR_LEVEL_WON"));
  EXPECT_THAT(keysOf(events[0]), UnorderedElementsAreArray(joined(kShortKeys, {"from"})));
  // 29 standard, 4 social (facebook_friends is both), the caller's two with "coins" replacing its own.
  EXPECT_THAT(keysOf(events[1]), UnorderedElementsAreArray(joined(joined(kStandardKeys, kSocialKeys), {"stars"})));
  EXPECT_EQ(events[1]["params"]["coins"].asInt(), 999);
  EXPECT_EQ(events[1]["params"]["medals"].asInt(), 11);
  EXPECT_EQ(events[1]["params"]["powerups_left"].asInt(), 60);
  EXPECT_EQ(events[1]["params"]["hints_used"].asInt(), 3);
  EXPECT_EQ(events[2]["params"]["levels_won"].asInt(), 7);
  // Five short keys and the caller's two. "coins" is not in the short set, so here it adds a
  // member instead of replacing one.
  EXPECT_EQ(events[2]["params"].size(), 7u);
}

TEST_F(AnalyticsTest, TheSessionClientGetsTheShortSetAndTheFiveKeysSetLast) {
  supervisor()->startAnalyticsServices();
  // Eight keys against a limit of five: k1, k2 and k3 fall out, and the event carries ten
  // parameters, since the limit does not touch the short set.
  logWithKeys("MAP_SCREEN_SHOWN", {{"k1", 1}, {"k2", 2}, {"k3", 3}, {"k4", 4}, {"k5", 5}, {"k6", 6}, {"k7", 7}, {"k8", 8}});
  const Json::Value events = received();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_THAT(keysOf(events[0]), UnorderedElementsAreArray(joined(kShortKeys, {"k4", "k5", "k6", "k7", "k8"})));
}

TEST_F(AnalyticsTest, SocialUserAndMoneyParameters) {
  supervisor()->startAnalyticsServices();
  prefs->setFloat(4.99f, PREFS_MONEY_SPENT, false);
  supervisor()->logEventF2p("LEVSCR_LEVEL_WON");
  // The source is read when an event is logged, so changing the user now affects the second event
  // and leaves the first as logged out.
  source.user.loggedIn = true;
  source.user.friendsKnown = true;
  source.user.friends = 5;
  source.user.birthday = {{-1, -1, -1}};
  source.user.gender = "female";
  supervisor()->logEventF2p("SHOP_SCREEN_SHOWN");
  const Json::Value events = received();
  ASSERT_THAT(clientsOf(events), ElementsAre("events LEVSCR_LEVEL_WON", "session LEVSCR_LEVEL_WON",
                                             "events SHOP_SCREEN_SHOWN", "session SHOP_SCREEN_SHOWN"));
  const Json::Value& loggedOut = events[0]["params"];
  // Comparing with a Json::Value checks the type too: a 0 sent as text, or a missing gender, would
  // not pass.
  EXPECT_EQ(loggedOut["facebook_friends"], Json::Value(-1));
  EXPECT_EQ(loggedOut["facebook_birthday"], Json::Value("0/0"));
  EXPECT_EQ(loggedOut["facebook_birthyear"], Json::Value(0));
  EXPECT_EQ(loggedOut["facebook_gender"], Json::Value(""));
  EXPECT_TRUE(loggedOut["money_spent"].isIntegral());
  // The events client gets the money as a whole number cut down, not rounded: 4.99 becomes 4.
  EXPECT_EQ(loggedOut["money_spent"].asInt(), 4);
  EXPECT_TRUE(events[1]["params"]["money_spent"].isDouble());
  // Widening 4.99f to a double gives about 4.98999977, which this check refuses, so the stored
  // float has to be brought back to its decimal value before it is sent.
  EXPECT_DOUBLE_EQ(events[1]["params"]["money_spent"].asDouble(), 4.99);
  const Json::Value& loggedIn = events[2]["params"];
  // The count goes out one higher than the source gives it: 5 friends are reported as 6.
  EXPECT_EQ(loggedIn["facebook_friends"], Json::Value(6));
  // Birthday parts are passed on unchecked, so -1 for each gives "-1/-1" and the year -1.
  EXPECT_EQ(loggedIn["facebook_birthday"], Json::Value("-1/-1"));
  EXPECT_EQ(loggedIn["facebook_birthyear"], Json::Value(-1));
  EXPECT_EQ(loggedIn["facebook_gender"], Json::Value("female"));
}

TEST_F(AnalyticsTest, EventsTheServerDidNotTakeArriveOnceAfterItReturns) {
  supervisor()->startAnalyticsServices();
  supervisor()->logEventF2p("MAP_SCREEN_SHOWN");
  // Makes sure the first event has been delivered before the server stops; otherwise it could be
  // among the pending ones counted below.
  ASSERT_EQ(received().size(), 1u);
  server.stop();
  supervisor()->logEventF2p("MMENU_SCREEN_SHOWN");
  supervisor()->logEventF2p("MMENU_PLAYBT_PRESSED");
  AnalyticsClients::instance().waitUntilIdle();
  EXPECT_EQ(AnalyticsClients::instance().pending().size(), 2u);
  // A new run finds them in the caches folder.
  AnalyticsClients::instance().resetForTests();
  // The URL from SetUp is not set again, so the test relies on it outliving the clients' reset and
  // on the server coming back at the same port.
  ASSERT_TRUE(server.restart());
  supervisor()->startAnalyticsServices();
  const Json::Value events = received();
  EXPECT_THAT(clientsOf(events),
              ElementsAre("session MAP_SCREEN_SHOWN", "session MMENU_SCREEN_SHOWN", "session MMENU_PLAYBT_PRESSED"));
  // Three different numbers show that the numbering went on across the new run instead of starting
  // again.
  std::set<int64_t> seqs;
  for (const Json::Value& event : events) seqs.insert(event["seq"].asInt64());
  EXPECT_EQ(seqs.size(), 3u);
  EXPECT_TRUE(AnalyticsClients::instance().pending().empty());
}

TEST_F(AnalyticsTest, AFailedAnswerKeepsTheEventsAndARepeatedBatchIsStoredOnce) {
  supervisor()->startAnalyticsServices();
  httplib::Client admin("127.0.0.1", server.port());
  ASSERT_TRUE(admin.Post("/admin/fault?path=/analytics/session&status=500", "", "text/plain"));
  supervisor()->logEventF2p("MAP_SCREEN_SHOWN");
  AnalyticsClients::instance().waitUntilIdle();
  ASSERT_EQ(AnalyticsClients::instance().pending().size(), 1u);
  // received() waits for the clients once more and still finds nothing: waiting does not send the
  // kept event again. The next logged event does, and takes the kept one along ahead of it.
  EXPECT_EQ(received().size(), 0u);
  supervisor()->logEventF2p("MAP_LEVEL_PRESSED");
  EXPECT_THAT(clientsOf(received()), ElementsAre("session MAP_SCREEN_SHOWN", "session MAP_LEVEL_PRESSED"));
  // The same batch again (its reply was lost): nothing new is kept.
  const std::string batch =
      R"({"device":"d","events":[{"seq":1,"event":"A","time":1,"params":{}},{"seq":1,"event":"B","time":2,"params":{}}]})";
  auto first = admin.Post("/analytics/events", batch, "application/json");
  auto again = admin.Post("/analytics/events", batch, "application/json");
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first->body, R"({"stored":1})");
  EXPECT_EQ(again->body, R"({"stored":0})");
  auto bad = admin.Post("/analytics/events", R"({"device":"d","events":[{"seq":"x"}]})", "application/json");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  // Two session events and one from the batch; the refused post added nothing.
  EXPECT_EQ(received().size(), 3u);
}

TEST(AnalyticsOutbox, KeepsTheEventsItCanReadAndNeverReusesASequenceNumber) {
  AnalyticsClients::Pending event;
  event.client = "session";
  event.seq = 8;
  event.event = "MAP_SCREEN_SHOWN";
  event.time = 12.5;
  event.params["medals"] = 3;
  event.params["money_spent"] = 4.99;
  event.params["from"] = "map";
  // The text is a header line with the next number, then one line for each event. The parameters
  // are an integer, a fraction and a string, and must come back equal.
  const std::string text = AnalyticsClients::writeOutbox(9, {event});
  int64_t next = 0;
  std::vector<AnalyticsClients::Pending> read;
  ASSERT_TRUE(AnalyticsClients::parseOutbox(text, next, read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(next, 9);
  EXPECT_EQ(read[0].event, "MAP_SCREEN_SHOWN");
  EXPECT_EQ(read[0].params, event.params);

  struct Case {
    const char* name;
    std::string text;
    bool readable;
    size_t events;
    int64_t next;
  };
  // Several cases reuse the event line written above by cutting off its header. That event has
  // number 8, so a header of 2 or 3 is raised to 9, while a header of 2 stays when no event is
  // kept. A bad line costs only itself; a missing or negative header makes the whole text
  // unreadable.
  const Case cases[] = {
      {"empty", "", false, 0, 0},
      {"no header", R"({"client":"session","seq":1,"event":"E","time":0,"params":{}})", false, 0, 0},
      {"garbage line dropped", "{\"next_seq\":3}\n{nope\n" + text.substr(text.find('\n') + 1), true, 1, 9},
      {"header behind its events", "{\"next_seq\":2}\n" + text.substr(text.find('\n') + 1), true, 1, 9},
      {"unknown client", "{\"next_seq\":2}\n{\"client\":\"x\",\"seq\":1,\"event\":\"E\",\"time\":0,\"params\":{}}", true, 0, 2},
      {"nested parameter", "{\"next_seq\":2}\n{\"client\":\"events\",\"seq\":1,\"event\":\"E\",\"time\":0,\"params\":{\"a\":[]}}",
       true, 0, 2},
      {"negative header", "{\"next_seq\":-4}\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    int64_t caseNext = 0;
    std::vector<AnalyticsClients::Pending> events;
    EXPECT_EQ(AnalyticsClients::parseOutbox(c.text, caseNext, events), c.readable) << c.name;
    EXPECT_EQ(events.size(), c.events) << c.name;
    if (c.readable) EXPECT_EQ(caseNext, c.next) << c.name;
  }
}

TEST_F(AnalyticsTest, AnUnreadableOutboxIsSetAsideAndANewOneStarted) {
  const std::string path = Platform::cachesDirectory() + "/analytics.jsonl";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // services start.
  std::ofstream(path) << "not json at all\n";
  supervisor()->startAnalyticsServices();
  supervisor()->logEventF2p("MAP_SCREEN_SHOWN");
  EXPECT_THAT(clientsOf(received()), ElementsAre("session MAP_SCREEN_SHOWN"));
  int64_t next = 0;
  std::vector<AnalyticsClients::Pending> events;
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_TRUE(AnalyticsClients::parseOutbox(text.str(), next, events));
  // Numbering starts at 1 and one event was sent, so the header now says 2; it stays in the file
  // even though no event is left.
  EXPECT_EQ(next, 2);
  EXPECT_TRUE(events.empty());
}

}  // namespace

// The episode list against the reference server's episode feed: the first request and the list
// it brings, the kept reply and its pictures, the hash sent back, and every bad answer leaving
// the list, the hash and the kept reply as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/media/EpisodeList.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/resources/Loader.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<int32_t> numbers(const EpisodeListManager& list) {
  std::vector<int32_t> out;
  for (const Episode& episode : list.getEpisodes()) out.push_back(episode.number);
  return out;
}

class EpisodeFeedTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(server.running());
    Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    EpisodeListManager::setServerUrl(server.url());
    EpisodeListManager::setTimeoutSeconds(0.5f);
  }
  void TearDown() override {
    EpisodeListManager::setServerUrl("");
    EpisodeListManager::setTimeoutSeconds(60.0f);
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    EngineTest::TearDown();
  }

  // One request, run to its end and to the end of the pictures it queued.
  static void ask(EpisodeListManager& list) {
    list.requestEpisodeList(2);
    ASSERT_TRUE(pumpMainThreadUntil([&] { return !list.isRequesting() && !list.isFetchingPictures(); }))
        << "the feed request or its pictures never ended";
  }
  void fault(const std::string& query, const std::string& body = "") const {
    httplib::Client("127.0.0.1", server.port()).Post("/admin/fault?" + query, body, "text/plain");
  }
  // The requests of that path the server saw, as "PATH?QUERY STATUS".
  std::vector<std::string> requests(const std::string& path) const {
    auto reply = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
    std::vector<std::string> lines;
    std::istringstream text(reply ? reply->body : "");
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("GET " + path, 0) == 0) lines.push_back(line.substr(4, line.rfind(' ') - 4));
    }
    return lines;
  }
  static std::string cached(const std::string& name) { return Platform::joinPath(Platform::cachesDirectory(), name); }
  static std::string keptReply() { return Platform::readFile(cached(EpisodeListManager::kCacheFile)).value_or(""); }

  ServerProcess server{KREL2_SERVER, dataDir.path()};
  Preferences* prefs = nullptr;
};

// First launch: the bundled list and its hash -1 go out first; the served list replaces it, is
// kept byte for byte with its pictures, raises the episode index, and comes back at the next
// start; its hash goes back encoded and the feed answers that nothing changed.
TEST_F(EpisodeFeedTest, TheBundledListAsksFirstAndTheServedListIsKeptWithItsPictures) {
  EpisodeListManager list;
  list.init();
  EXPECT_EQ(list.hash(), "-1");
  EXPECT_THAT(numbers(list), ElementsAre(1, 2, 3, 4, 100));
  prefs->setInt(0, PREFS_MAX_EPISODE_INDEX, false);
  ask(list);
  std::vector<std::string> feed = requests("/feeder/episodes");
  ASSERT_EQ(feed.size(), 1u);
  EXPECT_THAT(feed[0], HasSubstr("?app=!&version="));
  EXPECT_THAT(feed[0], HasSubstr("&store=AppleAppStore&platform=iphone&ep_width=168&ep_height=128&ad_width=1&ad_height=1"
                                 "&hash=%2D1&protocol_version=2 200"));
  EXPECT_THAT(numbers(list), ElementsAre(1, 2, 3));
  EXPECT_EQ(list.hash(), "ep 3&1");
  EXPECT_EQ(prefs->getInt(PREFS_MAX_EPISODE_INDEX), 2);
  ASSERT_NE(list.getEpisodeForLevel(1), nullptr);
  EXPECT_EQ(list.getEpisodeForLevel(1)->id, "EP#2_KREL2_balloon");
  EXPECT_THAT(requests("/feeder/images-binary"),
              ElementsAre("/feeder/images-binary?id=11 200", "/feeder/images-binary?id=12 200",
                          "/feeder/images-binary?id=13 200"));
  for (const char* name : {"episodeimage_11", "episodeimage_12", "episodeimage_13"}) {
    EXPECT_TRUE(Platform::isRegularFile(cached(name))) << name;
  }
  const std::string reply = httplib::Client("127.0.0.1", server.port()).Get("/feeder/episodes?hash=0")->body;
  EXPECT_EQ(keptReply(), reply);

  ask(list);
  feed = requests("/feeder/episodes");
  ASSERT_GE(feed.size(), 3u);
  EXPECT_THAT(feed.back(), HasSubstr("&hash=ep%203%261&protocol_version=2 200"));
  EXPECT_EQ(requests("/feeder/images-binary").size(), 3u) << "kept pictures are not asked again";

  EpisodeListManager restarted;
  restarted.init();
  EXPECT_THAT(numbers(restarted), ElementsAre(1, 2, 3));
  EXPECT_EQ(restarted.hash(), "ep 3&1");
  ASSERT_NE(restarted.getEpisodeByNumber(1), nullptr);
  Episode* first = restarted.mutableEpisode(1);
  EXPECT_NE(restarted.createPicture(first), nullptr) << "the downloaded picture";
}

// The episode index follows the highest number only upwards; pictures that no listed episode
// names leave the caches folder.
TEST_F(EpisodeFeedTest, TheIndexIsNeverLoweredAndStalePicturesGo) {
  for (const auto& [before, after] : {std::pair<int32_t, int32_t>{-1, 2}, {1, 2}, {7, 7}}) {
    EpisodeListManager list;
    list.init();
    prefs->setInt(before, PREFS_MAX_EPISODE_INDEX, false);
    Platform::writeFileAtomically(cached("episodeimage_99"), std::string("old"));
    Platform::writeFileAtomically(cached("episodeimage_"), std::string("odd"));
    ask(list);
    EXPECT_EQ(prefs->getInt(PREFS_MAX_EPISODE_INDEX), after) << before;
    EXPECT_FALSE(Platform::pathExists(cached("episodeimage_99")));
    EXPECT_FALSE(Platform::pathExists(cached("episodeimage_")));
    EXPECT_TRUE(Platform::isRegularFile(cached("episodeimage_12")));
    Platform::removePath(cached(EpisodeListManager::kCacheFile));
  }
}

// Every answer that is not a readable, current list leaves the list, its hash and the kept
// reply as they were; a second request while one is on its way sends nothing.
TEST_F(EpisodeFeedTest, BadAnswersKeepTheListTheHashAndTheKeptReply) {
  const std::string episode = R"(<episode id="x" number="9" url="" image_id=""/>)";
  const struct {
    const char* name;
    std::string query;
    std::string body;
  } cases[] = {
      {"500", "path=/feeder/episodes&count=1&status=500", ""},
      {"malformed", "path=/feeder/episodes&count=1", "<root update=\"true\"><hash value=\"z\"/><list><episode"},
      {"not current", "path=/feeder/episodes&count=1", "<root update=\"false\"><hash value=\"z\"/><list>" + episode + "</list></root>"},
      {"error", "path=/feeder/episodes&count=1", "<root update=\"true\" error=\"1\"><hash value=\"z\"/><list>" + episode + "</list></root>"},
      {"no update", "path=/feeder/episodes&count=1", "<root><hash value=\"z\"/><list>" + episode + "</list></root>"},
      {"empty list", "path=/feeder/episodes&count=1", "<root update=\"true\"><hash value=\"z\"/><list/></root>"},
      {"no hash", "path=/feeder/episodes&count=1", "<root update=\"true\"><list>" + episode + "</list></root>"},
      {"time-out", "path=/feeder/episodes&count=1&delay=1500", ""},
      {"slow", "path=/feeder/episodes&count=1&delay=200", ""},
  };
  EpisodeListManager list;
  list.init();
  ask(list);
  const std::string kept = keptReply();
  ASSERT_THAT(numbers(list), ElementsAre(1, 2, 3));
  for (const auto& c : cases) {
    fault(c.query, c.body);
    list.requestEpisodeList(2);
    list.requestEpisodeList(2);
    ASSERT_TRUE(pumpMainThreadUntil([&] { return !list.isRequesting(); })) << c.name;
    EXPECT_THAT(numbers(list), ElementsAre(1, 2, 3)) << c.name;
    EXPECT_EQ(list.hash(), "ep 3&1") << c.name;
    EXPECT_EQ(keptReply(), kept) << c.name;
    fault("path=/feeder/episodes&count=0");
  }
  // The timed-out request is logged once the server answers it, late.
  const std::size_t sent = 1u + std::size(cases);
  pumpMainThreadUntil([&] { return requests("/feeder/episodes").size() >= sent; });
  EXPECT_EQ(requests("/feeder/episodes").size(), sent) << "one request at a time";

  server.stop();
  list.requestEpisodeList(2);
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !list.isRequesting(); }));
  EXPECT_THAT(numbers(list), ElementsAre(1, 2, 3));
  EXPECT_EQ(list.hash(), "ep 3&1");
  EXPECT_EQ(keptReply(), kept);
}

// A picture the feeder cannot give (404) or that is no picture leaves its episode without one;
// the next pictures still come.
TEST_F(EpisodeFeedTest, AFailedPictureLeavesTheQueueGoingOn) {
  for (const std::string& body : {std::string(), std::string("not a picture")}) {
    for (const char* name : {"episodeimage_11", "episodeimage_12", "episodeimage_13"}) Platform::removePath(cached(name));
    Platform::removePath(cached(EpisodeListManager::kCacheFile));
    fault(body.empty() ? "path=/feeder/images-binary&count=1&status=404" : "path=/feeder/images-binary&count=1", body);
    EpisodeListManager list;
    list.init();
    ask(list);
    EXPECT_FALSE(Platform::pathExists(cached("episodeimage_11"))) << body;
    EXPECT_TRUE(Platform::isRegularFile(cached("episodeimage_12"))) << body;
    EXPECT_TRUE(Platform::isRegularFile(cached("episodeimage_13"))) << body;
    Episode* first = list.mutableEpisode(1);
    EXPECT_EQ(list.createPicture(first), nullptr) << "no bundled picture 11 either";
    EXPECT_TRUE(first->isImageReady());
  }
}

// The game's end gives up the requests still out (Loader::dropRequestsOut), while the list lives
// on in the process: once it forgets them, the next game's request goes out, and the pictures
// still missing come.
TEST_F(EpisodeFeedTest, AGameEndingWhileTheFeedAnswersLeavesTheNextGameAsking) {
  struct Case {
    const char* slowPath;
    bool (EpisodeListManager::*waiting)() const;
  };
  const Case cases[] = {{"/feeder/episodes", &EpisodeListManager::isRequesting},
                        {"/feeder/images-binary", &EpisodeListManager::isFetchingPictures}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slowPath);
    for (const char* name : {"episodeimage_11", "episodeimage_12", "episodeimage_13"}) Platform::removePath(cached(name));
    Platform::removePath(cached(EpisodeListManager::kCacheFile));
    fault(std::string("path=") + c.slowPath + "&count=1&delay=400");
    EpisodeListManager list;
    list.init();
    list.requestEpisodeList(2);
    ASSERT_TRUE(pumpMainThreadUntil([&] { return (list.*c.waiting)(); }));
    Loader::dropRequestsOut();
    list.forgetRequestsOut();
    EXPECT_FALSE(list.isRequesting());
    EXPECT_FALSE(list.isFetchingPictures());
    ask(list);
    EXPECT_THAT(numbers(list), ElementsAre(1, 2, 3));
    for (const char* name : {"episodeimage_11", "episodeimage_12", "episodeimage_13"}) {
      EXPECT_TRUE(Platform::isRegularFile(cached(name))) << name;
    }
  }
}

}  // namespace

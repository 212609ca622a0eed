// The video client against the reference server's library: playlists held once per reply, the
// watched text for the cloud kept whole, and bad answers that store nothing.
#include "game/ads/VideoPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "game/prefs/PreferenceKeys.h"
#include "platform/FileSystem.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/TextEncoding.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::Contains;

// Ids of the server's library, too large for 32 bits. The player's methods take them as int64_t
// while Playlist and Video hold uint64_t, hence the casts and ULL literals in the checks below.
constexpr int64_t kFeatured = 3033538441001;
constexpr int64_t kEpisodeOne = 3035697670001;
constexpr int64_t kSponsorClip = 3562700367001;

// Keeps one id per call, in call order, so a test can check both how often and in what order
// playlists were handed over. It copies the id and so does not depend on how long the playlist
// lives.
struct Heard : VideoPlayerDelegate {
  void onPlaylistsUpdated(const VideoLibrary::Playlist* playlist) override { ids.push_back(playlist->id); }
  std::vector<uint64_t> ids;
};

// The player is a singleton and outlives a test, so it is reset before and after. The server, its
// data directory and the preferences are new for each test, which lets request counts start at
// zero.
class VideoPlayerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(server.running());
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    player()->reset();
    VideoPlayer::setServiceUrl(server.url());
  }
  void TearDown() override {
    // Comes before the preferences are released: a reset forgets requests still in flight, so a
    // late answer finds nothing to fill.
    player()->reset();
    // The address and the timeout are static and would otherwise carry over into the next test.
    VideoPlayer::setServiceUrl("");
    VideoPlayer::setTimeoutSeconds(60);
    Preferences::sharedInstance = nullptr;
    prefs->release();
    EngineTest::TearDown();
  }
  static VideoPlayer* player() { return VideoPlayer::instance(); }
  // Asks and runs the main loop until every answer has come.
  void ask() {
    player()->requestAllPlaylists();
    // Answers are handled on the main thread, so nothing finishes unless runPending is called
    // here. The 1000 rounds of 5 ms give about 5 s; a test of slow answers needs a client timeout
    // well below that.
    for (int i = 0; i < 1000 && player()->isAsking(); ++i) {
      QvF::MainThread::runPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A fatal assertion in a helper ends the helper alone; the calling test goes on to its own
    // checks.
    ASSERT_FALSE(player()->isAsking());
  }
  // The query is pasted in as it stands, so it must already be fit for a URL. For example,
  // fault("count=1", "1a", "/feeder/geo") posts the body 1a to
  // /admin/fault?path=/feeder/geo&count=1.
  void fault(const std::string& query, const std::string& body = "", const std::string& path = "/services/library") {
    httplib::Client client("127.0.0.1", server.port());
    ASSERT_TRUE(client.Post("/admin/fault?path=" + path + "&" + query, body, "text/plain"));
  }
  // The library requests the server has logged (the playlists' and the searches').
  std::size_t libraryRequests() {
    httplib::Client client("127.0.0.1", server.port());
    const auto log = client.Get("/admin/log");
    std::size_t count = 0;
    for (const std::string& line : splitString(log ? log->body : std::string(), '\n')) {
      // rfind from position 0 can match at the start of the line only, so this is a prefix test,
      // and the helpers' own /admin requests are not counted.
      if (line.rfind("GET /services/library?", 0) == 0) ++count;
    }
    return count;
  }
  std::vector<std::string> cloudText() {
    // Splitting at the commas lets tests compare whole ids: "42" cannot match inside a longer
    // number.
    QvString* text = prefs->getString(PREFS_PLAYER_WATCHED_CLOUD);
    return splitString(text ? text->toStdString() : std::string(), ',');
  }

  TempDir data;
  // Declared after data because it takes its path; destruction runs in reverse, so the server goes
  // before its directory.
  ServerProcess server{KREL2_SERVER, data.path(), "--admin"};
  Preferences* prefs = nullptr;
};

// A reset while the sponsor search is out forgets it: its late answer fills nothing of the new
// state and the player asks nothing.
TEST_F(VideoPlayerTest, AResetForgetsTheSponsorSearchInFlight) {
  player()->requestAllPlaylists();
  // The count is read again straight after the sleep, before the next runPending. Once the second
  // request is logged the loop therefore ends with that request's answer still unhandled, which is
  // the state this test needs.
  for (int i = 0; i < 1000 && libraryRequests() < 2; ++i) {
    QvF::MainThread::runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(libraryRequests(), 2u) << "the playlists and the sponsor search were asked for";
  ASSERT_TRUE(player()->isAsking());
  player()->reset();
  EXPECT_FALSE(player()->isAsking());
  // The search's answer, once it is back.
  for (int i = 0; i < 2000 && QvF::MainThread::pendingCount() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // At least one task must have run; otherwise the empty lists below could just mean that the
  // answer had not come yet.
  EXPECT_GT(QvF::MainThread::runPending(), 0u);
  EXPECT_TRUE(player()->playlists().empty());
  EXPECT_TRUE(player()->sponsorClips().empty());
}

TEST_F(VideoPlayerTest, ThePlaylistsArriveWithTheirVideosAndReachTheDelegate) {
  Heard heard;
  player()->setDelegate(&heard);
  ask();
  ASSERT_EQ(player()->playlists().size(), 3u);
  EXPECT_THAT(heard.ids, ::testing::ElementsAre(kFeatured, 3033538442001ULL, 3033538443001ULL));
  EXPECT_TRUE(player()->containsVideo(kEpisodeOne));
  EXPECT_EQ(player()->findPlaylist(kFeatured)->titles.at("title_de"), "Empfohlen");
  EXPECT_EQ(player()->findPlaylist(42)->id, static_cast<uint64_t>(kFeatured)) << "an unknown id: the first";
  // Episodes count from 0, so index 0 is the video titled "Episode 1"; an index without a video
  // gives -1.
  EXPECT_EQ(player()->videoIdForEpisode(0), kEpisodeOne);
  EXPECT_EQ(player()->videoIdForEpisode(7), -1);
  EXPECT_TRUE(player()->hasVideoForEpisode(0));
  EXPECT_FALSE(player()->hasVideoForEpisode(6));
  EXPECT_EQ(player()->videoTitle(kEpisodeOne), "Episode 1");
  EXPECT_EQ(player()->videoTitle(1), "");
  EXPECT_EQ(player()->country(), "GB");
  ASSERT_EQ(player()->sponsorClips().size(), 1u) << "the country's sponsor clip was searched for";
  EXPECT_TRUE(player()->isSponsorVideo(kSponsorClip));

  heard.ids.clear();
  ask();
  EXPECT_EQ(heard.ids.size(), 3u) << "held playlists are handed over again, not asked for";
  // The player holds the address of a local, so it has to let go before heard goes out of scope.
  player()->setDelegate(nullptr);
}

TEST_F(VideoPlayerTest, ASecondReplyReplacesThePlaylistsInsteadOfAddingThem) {
  ask();
  ask();  // no delegate: asked again
  ASSERT_EQ(player()->playlists().size(), 3u) << "each playlist once";
}

TEST_F(VideoPlayerTest, TheCloudTextKeepsWatchedIdsTheCurrentPlaylistsLack) {
  // Set before the marking, which must add to this text and not replace it. The later ask() checks
  // that arriving playlists do not drop the id either.
  prefs->setString(U"42"_qs, PREFS_PLAYER_WATCHED_CLOUD, false);
  player()->markVideoWatched(kEpisodeOne);
  player()->markVideoWatched(kEpisodeOne);
  EXPECT_TRUE(VideoPlayer::isVideoWatched(kEpisodeOne));
  EXPECT_TRUE(prefs->getBool(QvString::createWithStdString("PREFS_PLAYER_WATCHED__" + std::to_string(kEpisodeOne))));
  ask();
  const std::vector<std::string> text = cloudText();
  EXPECT_THAT(text, Contains("42"));
  EXPECT_EQ(std::count(text.begin(), text.end(), std::to_string(kEpisodeOne)), 1);
}

TEST_F(VideoPlayerTest, BadAnswersStoreNothingAndTheNextRequestAsksAgain) {
  // Makes the client give up before the delayed answer arrives, and well within the time ask()
  // waits.
  VideoPlayer::setTimeoutSeconds(1);
  const std::pair<const char*, const char*> faults[] = {
      {"status=500", ""},       {"count=1", "{\"items\": [ {"}, {"count=1", "{\"playlists\": []}"},
      {"count=1", "not json"}, {"delay=1500", ""},              {"trickle=100", ""}};
  for (const auto& [query, body] : faults) {
    // Taken before the fault, so that exactly one more request shows two things: the earlier
    // failure was not held as an answer, and no sponsor search followed this one.
    const std::size_t sent = libraryRequests();
    fault(query, body);
    ask();
    EXPECT_TRUE(player()->playlists().empty()) << query << " " << body;
    // A late answer is logged when it goes out, after the client gave up on it.
    for (int i = 0; i < 60 && libraryRequests() <= sent; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(libraryRequests(), sent + 1) << "asked again: " << query << " " << body;
  }
  ask();
  EXPECT_EQ(player()->playlists().size(), 3u);
}

// A failed or unreadable sponsor search still lets the playlists through, without clips.
TEST_F(VideoPlayerTest, AFailedSponsorSearchLeavesThePlaylistsWithoutClips) {
  VideoPlayer::setTimeoutSeconds(1);
  const std::pair<const char*, const char*> faults[] = {{"status=500", ""}, {"count=1", "not json"}, {"delay=1500", ""}};
  for (const auto& [query, body] : faults) {
    // Empties the player, so the three playlists found below must come from this round.
    player()->reset();
    fault(query, body, "/services/library/search");
    ask();
    EXPECT_EQ(player()->playlists().size(), 3u) << query;
    EXPECT_TRUE(player()->sponsorClips().empty()) << query;
    EXPECT_FALSE(player()->isSponsorVideo(kSponsorClip)) << query;
    // Three videos, against four in APlaylistPlaysRoundFromTheChosenVideo, where the clip comes
    // first.
    EXPECT_EQ(player()->playOrder(3035697665001, kFeatured).size(), 3u) << "no clip before the sponsored episode";
  }
}

// Ids above 2^63 are the platform's too: held, found, played and kept for the cloud whole.
TEST_F(VideoPlayerTest, IdsAboveTwoToTheSixtyThirdAreReadUnsigned) {
  // 2^64 is 18446744073709551616, so as int64_t these are -616 and -615. The player must turn them
  // back into unsigned values to match and to write them. They differ by 1, while doubles of this
  // size are 2048 apart, so reading them as doubles would merge them.
  constexpr uint64_t kBigList = 18446744073709551000ULL, kBigVideo = 18446744073709551001ULL;
  fault("count=1", R"({"items":[{"id":18446744073709551000,"name":"Big","videos":[
      {"id":18446744073709551001,"name":"Big one","FLVURL":"/videos/episode_1.mp4?videoId=18446744073709551001"}]}]})");
  ask();
  ASSERT_EQ(player()->playlists().size(), 1u);
  EXPECT_EQ(player()->findPlaylist(static_cast<int64_t>(kBigList))->id, kBigList);
  EXPECT_TRUE(player()->containsVideo(static_cast<int64_t>(kBigVideo)));
  EXPECT_EQ(player()->videoTitle(static_cast<int64_t>(kBigVideo)), "Big one");
  ASSERT_EQ(player()->playOrder(static_cast<int64_t>(kBigVideo), static_cast<int64_t>(kBigList)).size(), 1u);
  player()->markVideoWatched(static_cast<int64_t>(kBigVideo));
  EXPECT_THAT(cloudText(), Contains("18446744073709551001"));
}

// Every cartoon node of the world map names a video the library serves.
TEST_F(VideoPlayerTest, TheMapsCartoonNodesNameServedVideos) {
  ask();
  const std::string map = Platform::readFile(KREL2_WORLD_MAP).value_or("");
  // [^>]* keeps the match inside one tag; group 1 holds the digits of the id.
  const std::regex node(R"re(<cartoon [^>]*bcov_id="(\d+)")re");
  int nodes = 0;
  for (auto it = std::sregex_iterator(map.begin(), map.end(), node); it != std::sregex_iterator(); ++it) {
    ++nodes;
    EXPECT_TRUE(player()->containsVideo(std::stoll((*it)[1].str()))) << (*it)[0].str();
  }
  // An unreadable map becomes empty text, and the loop above would then pass without checking
  // anything.
  EXPECT_GT(nodes, 0) << "the map's cartoon nodes were read";
}

TEST_F(VideoPlayerTest, AnOddCountryAnswerLeavesTheCountryEmptyAndStillAsksForThePlaylists) {
  // Besides the server error, one answer has three letters and one has a digit; "GB" is the form
  // that is accepted.
  const std::pair<const char*, const char*> faults[] = {{"status=500", ""}, {"count=1", "GBR"}, {"count=1", "1a"}};
  for (const auto& [query, body] : faults) {
    player()->reset();
    fault(query, body, "/feeder/geo");
    ask();
    EXPECT_EQ(player()->country(), "") << query << " " << body;
    EXPECT_TRUE(player()->sponsorClips().empty()) << "no sponsor search";
    EXPECT_EQ(player()->playlists().size(), 3u);
  }
}

TEST_F(VideoPlayerTest, WithoutAServerNothingIsAskedOrStored) {
  VideoPlayer::setServiceUrl("");
  ask();
  EXPECT_TRUE(player()->playlists().empty());
}

}  // namespace

namespace {

// The server's pre-roll markers: new users from their first video every second one (three at
// most), old users from their second video every third one (two at most).
TEST_F(VideoPlayerTest, ANewUsersPrerollMarkerGivesWayToTheOldUsersAfterTheFirstVideo) {
  ask();
  EXPECT_EQ(player()->preroll().config.firstVideo, 0);
  EXPECT_TRUE(player()->shouldShowPreroll()) << "a new user's first video";
  player()->onAdStarted();
  player()->onVideoStarted(kEpisodeOne);
  EXPECT_TRUE(prefs->getBool(PREFS_PLAYER_OLD_USER));
  EXPECT_FALSE(player()->shouldShowPreroll()) << "one started, every second";
  // With no delegate set this really asks again. Held playlists would merely be handed over, and
  // the new users' marker would stay.
  ask();
  EXPECT_EQ(player()->preroll().config.firstVideo, 1) << "the next reply reads the old users' marker";
  EXPECT_EQ(player()->preroll().config.frequency, 3);
  // The counts survive the new reply: one video has started, which is just where the old users'
  // marker begins (firstVideo 1), so an ad is due again.
  EXPECT_TRUE(player()->shouldShowPreroll());
  player()->onAdStarted();
  EXPECT_FALSE(player()->shouldShowPreroll()) << "two ads shown: the old users' limit";

  prefs->setBool(true, PREFS_AD_DISABLED, false);
  // Each start is sent to cloud save after it is in the cloud text.
  std::vector<bool> sent;
  VideoPlayer::setWatchedListener([&] {
    const std::vector<std::string> now = cloudText();
    // Looks at the cloud text at the moment of the call, so true means the id was already stored,
    // and stored once. Two entries show that a repeated start is reported as well, even with ads
    // disabled.
    sent.push_back(std::count(now.begin(), now.end(), std::to_string(kEpisodeOne)) == 1);
  });
  player()->onVideoStarted(kEpisodeOne);
  player()->onVideoStarted(kEpisodeOne);
  // The listener captures locals by reference and must be gone before they are.
  VideoPlayer::setWatchedListener(nullptr);
  EXPECT_EQ(sent, (std::vector<bool>{true, true}));
  const std::vector<std::string> text = cloudText();
  EXPECT_EQ(std::count(text.begin(), text.end(), std::to_string(kEpisodeOne)), 1) << "two starts of one video: its id once";
}

TEST_F(VideoPlayerTest, APlaylistPlaysRoundFromTheChosenVideo) {
  ask();
  std::vector<uint64_t> ids;
  // From the chosen video the order runs on to the playlist's end and round to the videos before
  // it, so episode one comes last here.
  for (const VideoLibrary::Video& video : player()->playOrder(3035697665001, kFeatured)) ids.push_back(video.id);
  EXPECT_THAT(ids, ::testing::ElementsAre(static_cast<uint64_t>(kSponsorClip), 3035697665001ULL, 3035697657001ULL,
                                          3035697670001ULL))
      << "the sponsored episode after its sponsor's clip";
  // An unknown playlist gives an empty order here, whereas findPlaylist falls back to the first
  // one.
  EXPECT_TRUE(player()->playOrder(kEpisodeOne, 99).empty());
  EXPECT_FALSE(player()->isSponsorVideo(kEpisodeOne));
}

}  // namespace

// The cartoon player screen in the launched game against the reference server's library: a video
// asked for plays at once, what leaving hands back, the analytics of one player session, taps
// while leaving, and the landscape permission given back whenever the player view closes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "game/ads/VideoPlayer.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/RootScreens.h"
#include "game/menus/player/PlayerController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/SwitchButton.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/ServerProcess.h"

namespace {

// Both ids exceed the 32-bit range, so they travel as int64_t and enter the screen parameters
// through numberWithLongLong, while the small reward numbers use the int makers.
constexpr int64_t kEpisodeOne = 3035697670001;
constexpr int64_t kEpisodeTwo = 3035697665001;

QvString* key(const char* text) { return QvString::createWithUtf8(text, -1); }

class PlayerControllerTest : public GameTest {
 protected:
  // The player is a singleton that outlives a single game, so it is reset before each launch. The
  // service address has to be set before launch(), because the root asks for the playlists as it
  // starts.
  void SetUp() override {
    GameTest::SetUp();
    // A fatal failure in SetUp skips the test body, but TearDown still runs.
    ASSERT_TRUE(server.running());
    VideoPlayer::instance()->reset();
    VideoPlayer::setServiceUrl(server.url());
    launch();
    prefs()->setBool(false, PREFS_PLAY_INTRO, false);
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    frames(120);
    // The root asked for the playlists at its start.
    for (int i = 0; i < 2000 && (VideoPlayer::instance()->isAsking() || VideoPlayer::instance()->playlists().empty()); ++i) {
      // No frames run in this loop, so tasks posted to the main thread are run by hand. The wait
      // ends once the request is over and the list is filled, or after 2000 rounds of 2 ms, about
      // four seconds.
      QvF::MainThread::runPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(VideoPlayer::instance()->playlists().empty());
  }
  // The service address is static while the server is a member of the fixture, so the address is
  // replaced here, after the game has quit, and no later test inherits one whose server is gone.
  void TearDown() override {
    VideoPlayer::instance()->reset();
    quit();
    VideoPlayer::setServiceUrl("");
    GameTest::TearDown();
  }
  // With no active child this gives -1, which matches no screen index, so the loops waiting for a
  // screen keep running through that state.
  int32_t active() const { return root()->activeChildView ? root()->getChildViewIndex(root()->activeChildView) : -1; }
  // Opens the screen from the menu; the parameters are made once the menu shows.
  PlayerController* open(const std::function<QvDictionary*()>& makeParams = nullptr) {
    root()->showChildView(kMenuScreen);
    frames(kSwitchFrames);
    EXPECT_TRUE(root()->showScreen(kPlayerScreen, makeParams ? makeParams() : nullptr));
    // The switch takes a varying number of frames: the loop stops at the first one where the
    // player is active and gives up after 600.
    for (int i = 0; i < 600 && active() != kPlayerScreen; ++i) frames(1);
    auto* screen = dynamic_cast<PlayerController*>(root()->getChildView(kPlayerScreen));
    // A function that returns a value cannot use ASSERT_NE, so each caller asserts the returned
    // pointer before using it.
    EXPECT_NE(screen, nullptr);
    return screen;
  }
  int64_t count(const std::string& prefix) const {
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // lines that begin with the prefix, whatever follows it.
    return std::count_if(trace.begin(), trace.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  }

  // Declared before the server because the server's constructor takes its path; members are
  // destroyed in reverse order, so the directory also outlives the process.
  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path()};
};

TEST_F(PlayerControllerTest, TheTabsListTheFeaturedEpisodesAndTheOtherPlaylists) {
  PlayerController* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->featuredList()->tileCount(), 3);
  EXPECT_EQ(screen->collectionsList()->tileCount(), 2);
  EXPECT_TRUE(screen->featuredList()->isEnabled());
  EXPECT_FALSE(screen->collectionsList()->isEnabled());
  // The switch only swaps which of the two lists is enabled; both were filled when the screen
  // opened.
  screen->tabSwitch()->setState(SWITCH_ON);
  EXPECT_FALSE(screen->featuredList()->isEnabled());
  EXPECT_TRUE(screen->collectionsList()->isEnabled());
  // Counted after the tab change, so it also shows that switching tabs does not log the featured
  // screen a second time.
  EXPECT_EQ(count("analytics CARTOONSEL_SCREEN_SHOWN playlist=3033538441001 screen=featured"), 1);
}

TEST_F(PlayerControllerTest, AVideoAskedForPlaysAtOnceBeforeAnyTab) {
  PlayerController* screen = open([] {
    QvDictionary* params = QvDictionary::create();
    params->setObjectForKey(QvNumber::numberWithLongLong(kEpisodeTwo), key("videoId"));
    return params;
  });
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(VideoPlayer::instance()->videoView(), nullptr);
  EXPECT_TRUE(screen->isVideoPlaying());
  EXPECT_EQ(root()->landscapeCounter, 1);
}

TEST_F(PlayerControllerTest, LeavingHandsBackWhetherAVideoStartedWithTheRewardKeysUnchanged) {
  const struct {
    const char* name;
    int32_t prevView;  // -1: none given
    int32_t expected;
  } cases[] = {{"no previous screen", -1, kMenuScreen}, {"the achievements", kAchievementsScreen, kAchievementsScreen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerController* screen = open([&] {
      QvDictionary* params = QvDictionary::create();
      params->setObjectForKey(QvNumber::numberWithInt(7), key("pendingRewardCartoonNodeId"));
      params->setObjectForKey(QvNumber::numberWithUnsignedInt(1), key("pendingRewardEnergyCartoon"));
      params->setObjectForKey(QvNumber::numberWithInt(3), key("prevSubView"));
      // For -1 the key is left out altogether, and leaving then falls back to the menu; with the
      // achievements' index the same back press lands there.
      if (c.prevView >= 0) params->setObjectForKey(QvNumber::numberWithInt(c.prevView), key("prevView"));
      return params;
    });
    ASSERT_NE(screen, nullptr);
    screen->processButtonDown(QV_BASE_BUTTON_BACK);
    for (int i = 0; i < 600 && active() != c.expected; ++i) frames(1);
    ASSERT_EQ(active(), c.expected);
    auto* target = dynamic_cast<Krel2View*>(root()->getChildView(c.expected));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->screenParams, nullptr);
    // A missing key or a value of another type reads as -1, which none of the expected values (0,
    // 7, 1, 3) equals, so a lost parameter fails its check.
    const auto number = [&](const char* name) {
      auto* value = dynamic_cast<QvNumber*>(target->screenParams->objectForKey(key(name)));
      return value ? value->intValue() : -1;
    };
    EXPECT_EQ(number("isVideoWatched"), 0);
    EXPECT_EQ(number("pendingRewardCartoonNodeId"), 7);
    EXPECT_EQ(number("pendingRewardEnergyCartoon"), 1);
    EXPECT_EQ(number("prevSubView"), 3);
  }
}

TEST_F(PlayerControllerTest, OneSessionOfThreeVideosLogsTheFirstAndCountsThree) {
  PlayerController* screen = open();
  ASSERT_NE(screen, nullptr);
  screen->onVideoViewShown();
  // The first episode comes twice, so the expected total of 3 counts starts and not distinct
  // videos.
  for (int64_t video : {kEpisodeOne, kEpisodeTwo, kEpisodeOne}) screen->onVideoStarted(video);
  screen->onViewClosed();
  // This counts the line for any cartoon and the next check only for the first one; both being 1
  // means the second episode logged none.
  EXPECT_EQ(count("analytics CARTOONSEL_CARTOON_SHOWN"), 1);
  EXPECT_EQ(count("analytics CARTOONSEL_CARTOON_SHOWN cartoon_id=" + std::to_string(kEpisodeOne)), 1);
  EXPECT_EQ(count("analytics CARTOONSEL_CARTOON_HIDE cartoon_id=" + std::to_string(kEpisodeOne) + " cartoons_watched=3"), 1);
  EXPECT_EQ(prefs()->getInt(PREFS_PLAYER_VIDEOS_WATCHED), 3);
  EXPECT_FALSE(screen->isVideoPlaying());
}

TEST_F(PlayerControllerTest, AnEpisodeTappedWhileLeavingStartsNothing) {
  PlayerController* screen = open();
  ASSERT_NE(screen, nullptr);
  screen->leave();
  // No frame runs after leave(), so the tap arrives while the screen is still on its way out.
  screen->onEpisodeSelected(screen->featuredList(), kEpisodeOne);
  EXPECT_EQ(VideoPlayer::instance()->videoView(), nullptr);
  EXPECT_EQ(count("analytics CARTOONSEL_CARTOON_PRESSED"), 0);
}

// A single video closes the view at its end, without the close button: the landscape goes back
// all the same.
TEST_F(PlayerControllerTest, TheLandscapeGoesBackWhenAOneVideoQueueEnds) {
  PlayerController* screen = open();
  ASSERT_NE(screen, nullptr);
  VideoPlayer::instance()->playVideo(kEpisodeOne);
  ASSERT_NE(VideoPlayer::instance()->videoView(), nullptr);
  EXPECT_EQ(root()->landscapeCounter, 1);
  // Up to 1200 frames, 20 seconds at 60 a second, for the video to end and its view to close by
  // itself.
  for (int i = 0; i < 60 * 20 && VideoPlayer::instance()->videoView(); ++i) {
    frames(1);
    QvF::MainThread::runPending();
  }
  EXPECT_EQ(VideoPlayer::instance()->videoView(), nullptr);
  EXPECT_EQ(root()->landscapeCounter, 0);
  EXPECT_FALSE(screen->isVideoPlaying());
}

// A game that quits while the playlists are asked for gives the request up; the player must not
// wait for that answer in the next game of the process, which would never list a cartoon.
TEST_F(PlayerControllerTest, AQuitWhileThePlaylistsAreAskedForLeavesTheNextLaunchAsking) {
  // SetUp has already loaded the playlists, so the game is quit and the player reset to make the
  // next launch ask afresh.
  quit();
  VideoPlayer::instance()->reset();
  launch();
  frames(1);
  ASSERT_TRUE(VideoPlayer::instance()->isAsking()) << "the root asks at its start";
  quit();
  // Were the player still marked as asking here, the next launch would wait for an answer that
  // never comes.
  EXPECT_FALSE(VideoPlayer::instance()->isAsking());
  launch();
  frames(120);
  for (int i = 0; i < 2000 && VideoPlayer::instance()->playlists().empty(); ++i) {
    QvF::MainThread::runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(VideoPlayer::instance()->playlists().empty());
}

}  // namespace

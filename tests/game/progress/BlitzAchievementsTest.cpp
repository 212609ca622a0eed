/*
 * Checks what finished Blitz matches do to the achievements: the winning streak, matches against
 * friends, won rematches and collected fruits. Matches are built in memory, while their start
 * times and flags lie in the preferences under keys made from the match id. The tests hand a list
 * of matches to the listener and then read the streak and the percents back. Flags and start times
 * must be stored before the list is examined, as the examination reads them from the store.
 */
#include "game/progress/BlitzAchievements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/social/FacebookNetworkManager.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "tests/game/menus/BlitzFriendFixture.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Finished matches on a store of the test's own; the opponent's player id is the match id + 100.
class BlitzAchievementsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The new store must be installed before the reset; otherwise resetAchievementPercents() would
    // install its own, which stays for the whole program.
    store = (new Preferences())->init();
    Preferences::sharedInstance = store;
    resetAchievementPercents();
  }
  void TearDown() override {
    // The network manager is shared by all tests, so the login and the friends are taken back
    // here, while friendsOwned still exists.
    FacebookNetworkManager::instance()->loggedIn = false;
    FacebookNetworkManager::instance()->friends.clear();
    Preferences::sharedInstance = nullptr;
    qvClear(store);
    EngineTest::TearDown();
  }
  // A finished match; started: its start time as this device stored it (0: never).
  Blitz::Game match(int64_t id, bool won, double started) {
    Blitz::Game game;
    game.id = id;
    // The opponent has 600 points, so 900 wins and 300 loses.
    game.me.blitzScore = won ? 900 : 300;
    game.opponent.blitzScore = 600;
    game.opponent.playerId = id + 100;
    // For 0 the key is left out altogether rather than stored as 0.
    if (started != 0) store->setDouble(started, BlitzAchievements::matchKey(PREFS_BLITZ_GAME_STARTTIME, id), false);
    return game;
  }
  int32_t streak() { return store->getInt(PREFS_BLITZ_VICTORIOUS_SERIE); }
  void examine(const std::vector<Blitz::Game>& finished) { listener.onArchivedGamesChanged(nullptr, finished); }

  Preferences* store = nullptr;
  BlitzAchievements::Listener listener;
  std::vector<std::unique_ptr<Friend>> friendsOwned;
};

TEST_F(BlitzAchievementsTest, TheStreakCountsWinsByStartTimeAndFiveUnlockTheCombo) {
  struct Case {
    const char* name;
    std::vector<std::pair<bool, double>> matches;  // won, start time; listed out of order on purpose
    int32_t streak;
    bool combo;
  };
  // The streak counts back from the newest start time to the first loss and stops at five. In the
  // last case the wins at 6 to 9 follow the loss at 5, which gives 4; the four older wins no
  // longer count.
  const std::vector<Case> cases = {
      {"five wins", {{true, 5}, {true, 1}, {true, 3}, {true, 2}, {true, 4}}, 5, true},
      {"six wins store five", {{true, 6}, {true, 1}, {true, 3}, {true, 2}, {true, 4}, {true, 5}}, 5, true},
      {"newest lost", {{true, 1}, {true, 2}, {false, 3}}, 0, false},
      {"wins without a start time count for nothing", {{true, 0}, {true, 0}, {true, 7}, {true, 0}, {true, 0}}, 1, false},
      {"four wins, a loss, four wins", {{true, 1}, {true, 2}, {true, 3}, {true, 4}, {false, 5}, {true, 6}, {true, 7}, {true, 8}, {true, 9}},
       4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A combo unlocked by an earlier case would otherwise stay at 100 and spoil the cases that
    // expect 0.
    resetAchievementPercents();
    std::vector<Blitz::Game> finished;
    for (const auto& [won, started] : c.matches) {
      finished.push_back(match(static_cast<int64_t>(finished.size()) + 1, won, started));
    }
    examine(finished);
    EXPECT_EQ(streak(), c.streak);
    EXPECT_EQ(acVictoriousCombo.percent(), c.combo ? 100.0 : 0.0);
    // Ids start at 1 in every case. Left in place, old start times would make the untimed matches
    // 1, 2, 4 and 5 of the fourth case count.
    for (const Blitz::Game& game : finished) store->removeKey(BlitzAchievements::matchKey(PREFS_BLITZ_GAME_STARTTIME, game.id), false);
  }
}

TEST_F(BlitzAchievementsTest, TheSameListTwiceCountsFriendsAndWonRematchesOnce) {
  std::vector<std::unique_ptr<Friend>> friends;
  // Ada's player id 101 is the opponent of match 1; match 2 is played against 102, who is no
  // friend.
  friends.push_back(std::make_unique<Friend>("fb1", "Ada", 101, 2));
  logInWithFriends(std::move(friends), friendsOwned);
  // Match 1 against the friend, won, a rematch; match 2 a lost rematch against a stranger.
  const std::vector<Blitz::Game> finished = {match(1, true, 10), match(2, false, 20)};
  BlitzAchievements::markRematch(finished[0]);
  BlitzAchievements::markRematch(finished[1]);
  examine(finished);
  // The second pass over the same list must add nothing: one friend of three stays at 33.3 % and
  // one rematch of ten at 10 %.
  examine(finished);
  EXPECT_DOUBLE_EQ(acRoundupOfFriends.percent(), 100.0 / 3);
  EXPECT_DOUBLE_EQ(acTurnTheTables.percent(), 10.0);
  // The stored mark is what keeps a rematch from counting again. The lost one is not marked, as it
  // never counted.
  EXPECT_TRUE(store->getBool(BlitzAchievements::matchKey(PREFS_BLITZ_GAME_ACH_REMATCH_MARKED, 1)));
  EXPECT_FALSE(store->getBool(BlitzAchievements::matchKey(PREFS_BLITZ_GAME_ACH_REMATCH_MARKED, 2)));
}

TEST_F(BlitzAchievementsTest, ARematchFlagSetAfterAnExaminationCountsAtTheNext) {
  const std::vector<Blitz::Game> finished = {match(7, true, 10)};
  // Examining a win that is not yet flagged as a rematch must not use it up, or the flag set
  // afterwards would come too late.
  examine(finished);
  EXPECT_EQ(acTurnTheTables.percent(), 0.0);
  BlitzAchievements::markRematch(finished[0]);
  examine(finished);
  EXPECT_DOUBLE_EQ(acTurnTheTables.percent(), 10.0);
}

TEST_F(BlitzAchievementsTest, TurnFruitsCountExceptTheTutorials) {
  Blitz::Game game = match(3, true, 0);
  // 30 fruits are worth 1 %. Had the tutorial's 30 counted as well, the result would be 2 %.
  game.me.blitzFruits = 30;
  BlitzAchievements::addTurnFruits(game);
  game.id = Blitz::Game::kTutorialId;
  BlitzAchievements::addTurnFruits(game);
  EXPECT_DOUBLE_EQ(acRichCrop.percent(), 1.0);
}

TEST_F(BlitzAchievementsTest, TheStartTimeIsTheEngineClocksNow) {
  // The quarter of a second shows that the time is stored with its fraction, not cut to whole
  // seconds.
  QvF::Clock::setVirtual(1767268800.25);
  Blitz::Game game;
  game.id = 12;
  BlitzAchievements::storeTimestamp(game);
  EXPECT_DOUBLE_EQ(store->getDouble(U"PREFS_BLITZ_GAME_STARTTIME_12"_qs), 1767268800.25);
  // The clock is global. The checks above do not end the test when they fail, so this line is
  // reached either way.
  QvF::Clock::setReal();
}

}  // namespace

/*
 * Tests the GameState singleton, which counts what the player collects and uses, passes events to
 * its delegates and keeps the reason for the next level start. The tests register Listeners that
 * write into one log, call the state, then compare the log and the getters with the expected
 * values. The singleton and the shared Preferences pointer outlive a single test, so the fixture
 * resets the state and installs fresh preferences around each one.
 */
#include "game/level/model/GameState.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/level/model/Challenge.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/Preferences.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes every notification into a shared log as "name event argument".
class Listener : public GameStateDelegate {
 public:
  // The log is kept by reference and must outlive the listener. In the initialisers the name in
  // front of the brackets is the member and the one inside is the parameter.
  Listener(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}

  void onModeChanged(int32_t v) override { note("mode", v); }
  void onStarsCollectedChanged(int32_t v) override { note("stars", v); }
  void onCloversCollectedChanged(int32_t v) override { note("clovers", v); }
  void onFruitsCollectedChanged(int32_t v) override { note("fruits", v); }
  void onPowerUpUsed(int32_t v) override { note("powerup", v); }
  void onWin() override { note("win"); }
  void onLose() override { note("lose"); }
  void onPause() override { note("pause"); }
  void onResume() override { note("resume"); }
  void onNextLevel() override { note("next"); }
  void onStart(int32_t v) override {
    // The event is logged before a new reason is set, so the line holds the reason this listener
    // received.
    note("start", v);
    if (nextReason >= 0) GameState::instance().setStartReason(nextReason);
  }
  void onLeave(int32_t v) override { note("leave", v); }
  void onRestart(int32_t v) override { note("restart", v); }
  void onRestartRefused(int32_t v) override { note("refused", v); }

  // A value of 0 or more is handed to GameState from inside onStart; -1 leaves the pending reason
  // alone.
  int32_t nextReason = -1;

 private:
  // Events without an argument are logged with 0, so a win reads "hud win 0".
  void note(const char* event, int32_t v = 0) { log.push_back(name + " " + event + " " + std::to_string(v)); }
  std::vector<std::string>& log;
  std::string name;
};

class GameStateTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    GameState::instance().reset();
  }
  void TearDown() override {
    GameState::instance().reset();
    // The shared pointer is cleared before the fixture gives up its preferences, so it is not left
    // pointing at a released object.
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    EngineTest::TearDown();
  }
  // Restart depends on both numbers: 0 of 30 is refused, 1 of 30 goes through, and a pool of -1
  // lets 0 through.
  void setEnergy(int32_t current, int32_t pool) {
    prefs->setInt(current, ENERGY_CURRENT, false);
    prefs->setInt(pool, ENERGY_MAX_POOL, false);
  }

  Preferences* prefs = nullptr;
  std::vector<std::string> log;
  GameState& state = GameState::instance();
};

}  // namespace

TEST_F(GameStateTest, FreshState) {
  EXPECT_EQ(state.getPendingStartReason(), GameState::kEntered);
  EXPECT_EQ(state.getMode(), 0);
  EXPECT_FALSE(state.isBlitzGame());
  // One sum stands for four checks: with no negative counts it is 0 only when each of them is.
  EXPECT_EQ(state.getStarsCollected() + state.getPowerUpsUsed() + state.getScore() + state.getResultStars(), 0);
}

TEST_F(GameStateTest, PowerUpCounting) {
  struct Case {
    int32_t type;
    int32_t total, balloons, hints, teleports, bombs;
    bool notified;
  };
  // Types 1 to 5 are power-ups; 0, 6 and -1 neither count nor notify. Type 1 raises the total
  // alone, while 2 to 5 also raise a counter of their own.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, false}, {6, 0, 0, 0, 0, 0, false}, {-1, 0, 0, 0, 0, 0, false},
      {1, 1, 0, 0, 0, 0, true},  {2, 1, 1, 0, 0, 0, true},  {3, 1, 0, 1, 0, 0, true},
      {4, 1, 0, 0, 1, 0, true},  {5, 1, 0, 0, 0, 1, true},
  };
  Listener listener(log, "hud");
  state.addDelegate(&listener);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The delegates survive resetCounters, so one registration serves all rows. The log is cleared
    // after it, which leaves just the events of usePowerUp to be checked.
    state.resetCounters();
    log.clear();
    state.usePowerUp(c.type);
    EXPECT_EQ(state.getPowerUpsUsed(), c.total);
    EXPECT_EQ(state.getBalloonsUsed(), c.balloons);
    EXPECT_EQ(state.getHintsUsed(), c.hints);
    EXPECT_EQ(state.getTeleportsUsed(), c.teleports);
    EXPECT_EQ(state.getBombsUsed(), c.bombs);
    EXPECT_EQ(log.size(), c.notified ? 1u : 0u);
    if (c.notified) {
      EXPECT_EQ(log[0], "hud powerup " + std::to_string(c.type));
    }
  }
}

TEST_F(GameStateTest, CollectionsNotifyTheNewCount) {
  Listener listener(log, "hud");
  state.addDelegate(&listener);
  state.addStar();
  state.addStar();
  state.addFruit();
  state.addClover();
  // The score and the result stars are stored without a notification, which is why the log below
  // ends at four lines.
  state.setScore(1200);
  state.setResultStars(7);
  EXPECT_EQ(log, (std::vector<std::string>{"hud stars 1", "hud stars 2", "hud fruits 1", "hud clovers 1"}));
  EXPECT_EQ(state.getStarsCollected(), 2);
  // Gives the power-up counters something to lose, so that the zero sum after the reset covers
  // them too.
  state.usePowerUp(GameState::kBomb);
  state.resetCounters();
  EXPECT_EQ(state.getStarsCollected() + state.getFruitsCollected() + state.getCloversCollected() +
                state.getPowerUpsUsed() + state.getBombsUsed() + state.getScore() + state.getResultStars(),
            0);
}

TEST_F(GameStateTest, StartReasons) {
  // No listeners: the pending reason is still used up.
  state.notifyStart();
  EXPECT_EQ(state.getPendingStartReason(), GameState::kNone);

  // A used-up reason starts as a plain restart.
  Listener first(log, "a");
  Listener second(log, "b");
  state.addDelegate(&first);
  state.addDelegate(&second);
  state.notifyStart();
  EXPECT_EQ(log.size(), 2u);
  // Which listener logs first depends on their addresses, so the one-letter name is cut off: "a
  // start 0" and "b start 0" both leave " start 0".
  for (const std::string& line : log) EXPECT_EQ(line.substr(1), " start 0");
  EXPECT_EQ(state.getPendingStartReason(), GameState::kNone);

  // A listener that sets a new reason changes what the following listeners receive.
  log.clear();
  // Delegates are called in address order, and the language does not fix how two locals lie in
  // memory, so the one called first is looked up here.
  Listener* earlier = &first < &second ? &first : &second;
  earlier->nextReason = 4;
  // The earlier listener receives kNextLevel, logged as 1, and sets 4; the later one then receives
  // 4. The reason is therefore read anew for each listener, not once for the whole round.
  state.setStartReason(GameState::kNextLevel);
  state.notifyStart();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(1), " start 1");
  EXPECT_EQ(log[1].substr(1), " start 4");
  // Even a reason set during the round is used up by the time notifyStart returns.
  EXPECT_EQ(state.getPendingStartReason(), GameState::kNone);
}

TEST_F(GameStateTest, LeaveSetsTheNextStart) {
  struct Case {
    int32_t reason;
    int32_t next;
  };
  // Leaving with reason 3 prepares start reason 1, the value of kNextLevel; the other reasons
  // tried here prepare 2.
  for (const Case& c : {Case{3, 1}, Case{0, 2}, Case{1, 2}, Case{4, 2}}) {
    state.leave(c.reason);
    EXPECT_EQ(state.getPendingStartReason(), c.next) << c.reason;
  }
}

TEST_F(GameStateTest, RestartMapping) {
  struct Case {
    int32_t current, pool;  // energy
    int32_t reason;
    const char* event;
    int32_t pending;
  };
  // Reasons 5 to 8 leave a pending reason two lower, so 5 gives 3 and 8 gives 6, while 3, 9 and 0
  // leave 0. A refusal is reported with 0 instead of the reason asked for and also leaves 0
  // pending.
  const Case cases[] = {
      {0, 30, 3, "refused 0", 0}, {0, 30, 5, "refused 0", 0},  {1, 30, 3, "restart 3", 0},
      {1, 30, 5, "restart 5", 3}, {1, 30, 6, "restart 6", 4},  {1, 30, 7, "restart 7", 5},
      {1, 30, 8, "restart 8", 6}, {1, 30, 9, "restart 9", 0},  {1, 30, 0, "restart 0", 0},
      {0, -1, 6, "restart 6", 4},  // unlimited energy
  };
  Listener controller(log, "c");
  state.addDelegate(&controller);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << "/" << c.pool << " reason " << c.reason);
    setEnergy(c.current, c.pool);
    // No row expects -1, so a restart that left the pending reason untouched would fail, even in
    // the rows that expect 0.
    state.setStartReason(-1);
    log.clear();
    state.restart(c.reason);
    // Comparing the whole log also catches an extra event, such as a refusal sent along with a
    // restart.
    EXPECT_EQ(log, std::vector<std::string>{std::string("c ") + c.event});
    EXPECT_EQ(state.getPendingStartReason(), c.pending);
  }
}

TEST_F(GameStateTest, ListenersInAddressOrderOnceEach) {
  // Array elements lie at rising addresses, so the expected order is 0, 1, 2 although they are
  // added as 2, 0, 1. Adding listener 2 again must not bring a second line.
  Listener listeners[3] = {{log, "0"}, {log, "1"}, {log, "2"}};
  state.addDelegate(&listeners[2]);
  state.addDelegate(&listeners[0]);
  state.addDelegate(&listeners[1]);
  state.addDelegate(&listeners[2]);
  state.win();
  EXPECT_EQ(log, (std::vector<std::string>{"0 win 0", "1 win 0", "2 win 0"}));
  log.clear();
  state.removeDelegate(&listeners[1]);
  state.lose();
  state.pause();
  state.resume();
  state.goToNextLevel();
  EXPECT_EQ(log, (std::vector<std::string>{"0 lose 0", "2 lose 0", "0 pause 0", "2 pause 0", "0 resume 0",
                                           "2 resume 0", "0 next 0", "2 next 0"}));
}

TEST_F(GameStateTest, ModeChoosesTheChallenge) {
  struct Case {
    int32_t mode;
    const Challenge* challenge;
  };
  // Mode 7 has no challenge of its own and falls back to the stars challenge, yet the listeners
  // are still told 7.
  const Case cases[] = {{0, &Challenge::starsChallenge}, {1, &Challenge::fruitChallenge},
                        {2, &Challenge::levelChallenge}, {7, &Challenge::starsChallenge}};
  Listener hud(log, "hud");
  state.addDelegate(&hud);
  for (const Case& c : cases) {
    log.clear();
    state.setMode(c.mode);
    // The addresses are compared, so the state has to hand out the static challenge itself and not
    // a copy.
    EXPECT_EQ(&state.getCurrentChallenge(), c.challenge) << c.mode;
    EXPECT_EQ(log, std::vector<std::string>{"hud mode " + std::to_string(c.mode)});
  }
  Challenge::levelChallenge.reset();
  state.setMode(2);
  Challenge::markElementUsed(4);
  Challenge::markElementUsed(256);
  // The marks are joined as bits: 4 | 256 is 260. Mode 2 is what directs them to the level
  // challenge.
  EXPECT_EQ(Challenge::levelChallenge.getUsedElements(), 260u);
  // Masked to the two bits set here, so other marks on the stars challenge would not matter.
  EXPECT_EQ(Challenge::starsChallenge.getUsedElements() & 260u, 0u);
  Challenge::levelChallenge.reset();
}

TEST_F(GameStateTest, FruitModeMarksTheTutorialPreference) {
  EXPECT_FALSE(prefs->getBool(PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED));
  // Mode 2 is tried first to show that a challenge mode as such does not set the preference; mode
  // 1 does.
  state.setMode(2);
  EXPECT_FALSE(prefs->getBool(PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED));
  state.setMode(1);
  EXPECT_TRUE(prefs->getBool(PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED));
}

TEST_F(GameStateTest, BlitzGameCopy) {
  Blitz::Game game;
  game.id = 77;
  game.state = 1;
  game.levels = {{"1_3", 1}, {"2_5", 2}};
  game.currentLevelIndex = 1;
  state.setBlitzGame(game);
  // Emptying the original must not touch the state's copy, in which index 1 still picks the second
  // level, "2_5" with challenge 2.
  game.levels.clear();
  EXPECT_TRUE(state.isBlitzGame());
  EXPECT_EQ(Blitz::Game::getCurrentLevelName(state.getBlitzGame()), "2_5");
  EXPECT_EQ(Blitz::Game::getCurrentLevelChallenge(state.getBlitzGame()), 2);
  state.clearBlitzGame();
  EXPECT_FALSE(state.isBlitzGame());
  EXPECT_EQ(state.getBlitzGame().id, -1);
  EXPECT_EQ(Blitz::Game::getCurrentLevelName(state.getBlitzGame()), "");
}

// The share posts after a win fill their texts with the player's own counts.
TEST_F(GameStateTest, BragPostsCountStarsMedalsAndPowerUps) {
  GameState& state = GameState::instance();
  ProgressPrefs::setMedal(1, 4, 2, true);
  ProgressPrefs::setMedal(1, 5, 0, true);
  ProgressPrefs::setStars(1, 4, 3);
  // The three counts differ, so a post that took the wrong counter would show: type 3 twice gives
  // 2 hints, type 5 once 1 bomb, type 4 three times 3 teleports.
  for (int32_t type : {3, 3, 5, 4, 4, 4}) state.usePowerUp(type);
  const std::vector<GameState::BragPost> posts = state.bragPosts();
  ASSERT_EQ(posts.size(), 5u);
  const std::string stars = "You've collected 3 of " + std::to_string(ProgressPrefs::getMaxStars()) + " stars.";
  struct Expected {
    const char* image;
    const char* title;
    std::string text;
  };
  const Expected expected[] = {
      {"/app/krel2/star.png", "That's sweet", stars},
      {"/app/krel2/medal.png", "Wise you", "You've earned 2 of 424 medals."},
      {"/app/krel2/hint.png", "Firefly", "You have recently used 2 hints!"},
      {"/app/krel2/bomb.png", "Boom!", "You have recently used 1 bombs!"},
      {"/app/krel2/teleport.png", "Where are you?", "You have recently used 3 teleports!"},
  };
  for (std::size_t i = 0; i < posts.size(); ++i) {
    // Kinds count from 1 in the order of the posts, so the first post has kind 1 and the fifth
    // kind 5.
    EXPECT_EQ(posts[i].kind, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(posts[i].image, expected[i].image);
    EXPECT_EQ(posts[i].title, expected[i].title);
    EXPECT_EQ(posts[i].text, expected[i].text);
  }
  state.createBragMessages();  // the platform takes them and shows nothing
  ProgressPrefs::setMedal(1, 4, 2, false);
  ProgressPrefs::setMedal(1, 5, 0, false);
  ProgressPrefs::setStars(1, 4, 0);
}

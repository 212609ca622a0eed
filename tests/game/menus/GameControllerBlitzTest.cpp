// The end of a level inside a Blitz match and the end of the match, against the stand-in Blitz
// server (which answers every request at once, failed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/media/SeamLog.h"
#include "platform/FileSystem.h"
#include "game/menus/Processing.h"
#include "game/menus/blitz/BlitzRewardPopup.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/progress/ProgressPrefs.h"
#include "game/play/PauseScreen.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/social/BlitzGame.h"
#include "game/social/SocialSeams.h"
#include "game/store/EnergyHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/menus/Krel2MapPickerController.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "tests/game/menus/GameControllerTestSupport.h"

namespace {

// Counts the next levels the play state hands out.
class NextLevelCounter : public GameStateDelegate {
 public:
  void onNextLevel() override { ++count; }
  int count = 0;
};

class GameControllerBlitzTest : public GameControllerTest {
 protected:
  void SetUp() override {
    GameControllerTest::SetUp();
    GameState::instance().addDelegate(&nextLevels);
    SeamLog::clear();
  }
  void TearDown() override {
    GameState::instance().removeDelegate(&nextLevels);
    GameState::instance().clearBlitzGame();
    GameControllerTest::TearDown();
    BlitzDataProvider::resetInstance();
  }
  // A match of three levels at the given level, with the score the turn has so far.
  static void startMatch(int64_t identifier, int32_t currentLevel, int32_t score) {
    Blitz::Game game;
    game.id = identifier;
    game.state = 0;
    game.levels = {{"empty.xml", 0}, {"empty.xml", 1}, {"empty.xml", 2}};
    game.currentLevelIndex = currentLevel;
    game.me.blitzScore = score;
    GameState::instance().setBlitzGame(game);
  }
  // The requests sent to the game server since the trace was last cleared ("blitz request PATH").
  // No server is given here: each fails on the next turn of the main loop.
  bool requested(const std::string& path) const { return traced("blitz request " + path); }
  // Lets the failed requests' replies in, then the screen settle.
  void settleWithReplies() {
    QvF::MainThread::runPending();
    settle();
  }
  static void setCoinsAndEnergy(int32_t coins, int32_t energy) {
    QvCoinsHelper::consume(QvCoinsHelper::getCoins(), "test");
    QvCoinsHelper::increment(coins, false, "test");
    EnergyHelper::spend(EnergyHelper::getCurrent());
    EnergyHelper::add(energy);
  }
  Popup* placed(int32_t slot) const { return dynamic_cast<Popup*>(level->popupInSlot(slot)); }
  // Lets the popups fly in (a press is swallowed meanwhile) or out.
  void settle() { frames(60); }
  std::string popupIn(int32_t slot) const {
    auto* popup = dynamic_cast<SeamPopup*>(level->getPopupLayer()->getChild(slot));
    if (popup) return popup->seamName();
    if (dynamic_cast<BlitzRewardPopup*>(level->getPopupLayer()->getChild(slot))) return "BlitzRewardPopup";
    return level->getPopupLayer()->getChild(slot) ? "popup" : "";
  }

  NextLevelCounter nextLevels;
  static constexpr int64_t kTutorialMatch = INT64_MIN;
  static constexpr int64_t kMatch = 12;
};

TEST(GameControllerBlitzShare, TheTutorialOpponentScoresSeventyPercentTruncated) {
  const struct {
    int32_t player, opponent;
  } cases[] = {{1001, 700}, {0, 0}, {1, 0}, {10, 7}, {3, 2}, {4750, 3325}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    EXPECT_EQ(GameController::tutorialOpponentShare(c.player), c.opponent);
  }
}

// Every level but the last leads to the next, won or lost; a won level adds its score and fruits.
TEST_F(GameControllerBlitzTest, EveryLevelButTheLastGoesOnToTheNextWhateverItsOutcome) {
  const struct {
    const char* name;
    int32_t current;
    bool won;
    int32_t score;
  } cases[] = {{"first won", 0, true, 1250}, {"first lost", 0, false, 0}, {"second won", 1, true, 1250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startMatch(kMatch, c.current, 0);
    nextLevels.count = 0;
    GameState::instance().setScore(1250);
    level->onBlitzLevelFinished(c.won);
    EXPECT_EQ(nextLevels.count, 1);
    EXPECT_EQ(GameState::instance().getBlitzGame().me.blitzScore, c.score);
    EXPECT_EQ(popupIn(8), "");
  }
}

// The last level of the tutorial match: the opponent gets 70 % of the player, the reward popup
// of the tutorial comes up in its slot and the scores are kept for the Blitz screen.
TEST_F(GameControllerBlitzTest, TheTutorialMatchEndsWithTheOpponentAtSeventyPercent) {
  startMatch(kTutorialMatch, 2, 1000);
  GameState::instance().setScore(1);
  level->onBlitzLevelFinished(true);
  EXPECT_EQ(nextLevels.count, 0);
  EXPECT_TRUE(level->isModalShown());
  EXPECT_EQ(GameState::instance().getBlitzGame().me.blitzScore, 1001);
  EXPECT_EQ(GameState::instance().getBlitzGame().opponent.blitzScore, 700);
  EXPECT_EQ(prefs()->getInt(PREFS_BLITZ_TUTORIAL_MY_SCORE), 1001);
  EXPECT_EQ(prefs()->getInt(PREFS_BLITZ_TUTORIAL_OPP_SCORE), 700);
  EXPECT_EQ(popupIn(9), "BlitzRewardPopup");
  EXPECT_TRUE(traced("blitz match end 1001 : 700"));
}

// The last level of a real match: the result popup, its replay explained once per installation.
TEST_F(GameControllerBlitzTest, ARealMatchEndsWithItsResultPopupAndExplainsTheReplayOnce) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    startMatch(kMatch, 2, 300);
    lines.clear();
    level->onBlitzLevelFinished(false);
    EXPECT_NE(popupIn(8), "");
    Popup* result = placed(GameController::kBlitzResultSlot);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getChildWithName(U"hint"_qs) != nullptr, round == 0) << "explained the first time only";
    EXPECT_TRUE(prefs()->getBool(PREFS_BLITZ_REPLAY_EXPLAINED));
    std::vector<std::string> shown;
    for (const std::string& line : lines) {
      if (line.rfind("analytics BLITZRESULTSCR_SCREEN_SHOWN", 0) == 0) shown.push_back(line);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"analytics BLITZRESULTSCR_SCREEN_SHOWN levels_won=0 score=300"}));
  }
}

// The explanation: the replay button bounces and the framed text fades in (its place on the
// drawn popup is in the GL tests).
TEST_F(GameControllerBlitzTest, TheReplayExplanationBouncesTheButtonAndFadesIn) {
  BaseElement* replay = nullptr;
  Krel2Popup* result = Krel2Popup::createBlitzResultPopup(3, 45, &replay);
  ASSERT_NE(replay, nullptr);
  result->showInCurrentView();
  const int32_t playing = replay->activeTimelinesCount();
  GameController::explainBlitzReplay(result, replay);
  EXPECT_GT(replay->activeTimelinesCount(), playing) << "the bounce plays";
  BaseElement* hint = result->getChildWithName(U"hint"_qs);
  ASSERT_NE(hint, nullptr);
  EXPECT_FLOAT_EQ(hint->color.a, 0);
  frames(60);
  EXPECT_FLOAT_EQ(hint->color.a, 1);
  result->hide();
  frames(60);
}

// The played turn goes to the server; its failure still shows a reward popup for the match, and
// the busy overlay is gone again.
TEST_F(GameControllerBlitzTest, TheTurnOfARealMatchGoesToTheServerAndAFailureStillShowsTheReward) {
  startMatch(kMatch, 2, 300);
  prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  const int32_t busy = Krel2ProcessingSupervisor::instance().count();
  level->showBlitzGameEnd();
  EXPECT_TRUE(requested("/gameturn"));
  ASSERT_EQ(BlitzDataProvider::instance()->getTurnsToSend().size(), 1u);
  settleWithReplies();
  EXPECT_EQ(popupIn(10), "BlitzRewardPopup");
  // Not taken: the turn waits for the next sync.
  EXPECT_EQ(BlitzDataProvider::instance()->getTurnsToSend().size(), 1u);
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), busy);
}

TEST_F(GameControllerBlitzTest, TheServersAnswersAboutTheTurn) {
  const struct {
    const char* name;
    int64_t identifier;
    bool ok, bothDone;
    const char* slot9;
    const char* slot10;
    bool rewardAsked;
  } cases[] = {
      {"another match", 99, true, false, "", "", false},
      {"one turn left", kMatch, true, false, "", "BlitzRewardPopup", false},
      // No server answers the reward request: its popup for the stored match.
      {"both turns done", kMatch, true, true, "", "BlitzRewardPopup", true},
      {"failed", kMatch, false, false, "", "BlitzRewardPopup", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startMatch(kMatch, 2, 300);
    for (int32_t slot : {9, 10}) level->getPopupLayer()->removeChildAt(slot);
    SeamLog::clear();
    // As after the turn was sent.
    Krel2ProcessingSupervisor::instance().show();
    const int32_t busy = Krel2ProcessingSupervisor::instance().count();
    Blitz::Game answer = GameState::instance().getBlitzGame();
    answer.id = c.identifier;
    if (c.bothDone) answer.me.blitzState = answer.opponent.blitzState = Blitz::Player::kTurnDone;
    lines.clear();
    level->onTurnSubmitted(BlitzDataProvider::instance(), answer, c.ok);
    settleWithReplies();
    EXPECT_EQ(popupIn(9), c.slot9);
    EXPECT_EQ(popupIn(10), c.slot10);
    EXPECT_EQ(requested("/reward"), c.rewardAsked);
    // An answer about another match changes nothing, the busy overlay included.
    EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), c.identifier == kMatch ? busy - 1 : busy);
    while (Krel2ProcessingSupervisor::instance().count() > 0) Krel2ProcessingSupervisor::instance().hide();
  }
}

// A win inside a match: no result screen, nothing paid, the Blitz level end instead.
// The match's level is not the map's current one: that level's stars and score stay as they were.
// Each level won counts toward the match's "levels_won".
TEST_F(GameControllerBlitzTest, AWinInAMatchEndsTheBlitzLevelAndPaysNothing) {
  const int32_t pack = ProgressPrefs::getCurrentPack(), mapLevel = ProgressPrefs::getCurrentLevel();
  const int32_t stars = ProgressPrefs::getStars(pack, mapLevel), score = ProgressPrefs::getScore(pack, mapLevel, 0);
  startMatch(kMatch, 0, 0);
  const int32_t coins = QvCoinsHelper::getCoins();
  GameState& state = GameState::instance();
  for (int32_t star = 0; star < 3; ++star) state.addStar();
  state.win();
  EXPECT_FALSE(level->isResultScreenVisible());
  EXPECT_TRUE(traced("blitz level 1 won"));
  EXPECT_EQ(nextLevels.count, 1);
  EXPECT_EQ(QvCoinsHelper::getCoins(), coins);
  EXPECT_EQ(ProgressPrefs::getStars(pack, mapLevel), stars);
  EXPECT_EQ(ProgressPrefs::getScore(pack, mapLevel, 0), score);
  EXPECT_GT(state.getBlitzGame().me.blitzScore, 0);
  EXPECT_EQ(prefs()->getInt(U"PREFS_ANLTCS_BLITZ_GAME_LVLSWON_12"_qs), 1);
}

// A match entered from the Blitz screen plays its own levels by their names, never the level the
// map's progress is at, and goes on to the next by its name.
TEST_F(GameControllerBlitzTest, AnEnteredMatchLoadsItsOwnLevelsInTurn) {
  ASSERT_TRUE(Platform::writeFileAtomically(bundleDir.file("maps/blitz_first.xml"), "<map><layer/></map>"));
  // Left for the map, as a level is: the next visit makes the level screen anew.
  GameState::instance().leave(0);
  frames(kSwitchFrames);
  startMatch(kMatch, 0, 0);
  Blitz::Game match = GameState::instance().getBlitzGame();
  match.levels = {{"blitz_first.xml", 2}, {"empty.xml", 1}};
  GameState::instance().setBlitzGame(match);
  lines.clear();
  ASSERT_TRUE(root()->showScreen(kGameScreen, nullptr));
  frames(kSwitchFrames);
  level = dynamic_cast<GameController*>(root()->getChildView(kGameScreen));
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(traced("map loaded blitz_first.xml"));
  EXPECT_FALSE(traced("map loaded empty.xml"));
  // Each level in the mode of its challenge: its fruits count in the match's score.
  EXPECT_EQ(GameState::instance().getMode(), 2);
  level->onBlitzLevelFinished(true);
  frames(2);
  EXPECT_EQ(GameState::instance().getBlitzGame().currentLevelIndex, 1);
  EXPECT_TRUE(traced("map loaded empty.xml"));
  EXPECT_EQ(GameState::instance().getMode(), 1);
}

// The levels of a match follow each other on this screen, each loaded by its name; leaving after
// the last opens the Blitz screen on the opponent's page and the match is over.
TEST_F(GameControllerBlitzTest, TheMatchPlaysItsLevelsOnThisScreenAndEndsOnTheBlitzScreen) {
  startMatch(kMatch, 0, 0);
  level->onBlitzLevelFinished(true);
  frames(2);
  EXPECT_TRUE(traced("level start 1-1 mode 1 reason 1"));
  EXPECT_EQ(GameState::instance().getBlitzGame().currentLevelIndex, 1);
  EXPECT_EQ(root()->activeChildView, level);
  // Loaded by its name through the level picker, which notes it.
  QvString* loaded = prefs()->getString(Krel2MapPickerController::lastLoadedMapKey());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->toStdString(), "empty.xml");
  EXPECT_FALSE(level->isModalShown());

  GameState::instance().leave(5);
  frames(kSwitchFrames);
  EXPECT_TRUE(traced("blitz match left 5"));
  EXPECT_FALSE(GameState::instance().isBlitzGame());
  auto* blitz = dynamic_cast<Krel2View*>(root()->getChildView(kBlitzScreen));
  ASSERT_NE(blitz, nullptr);
  EXPECT_EQ(root()->activeChildView, blitz);
  ASSERT_NE(blitz->screenParams, nullptr);
  auto* page = dynamic_cast<QvString*>(blitz->screenParams->objectForKey(U"subView"_qs));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->toStdString(), "blitzOpponent");
}

// The result popup's replay plays the match again from its first level with exactly the game
// cost and two energy units; one coin or one unit less asks for them and spends nothing.
TEST_F(GameControllerBlitzTest, TheResultsReplayCostsTheGameCostAndTwoEnergyOrAsksForThem) {
  const int32_t cost = BlitzHelper::getGameCost();
  const struct {
    const char* name;
    int32_t coins, energy;
    bool replayed;
    const char* asked;
  } cases[] = {
      {"exactly enough", cost, 2, true, ""},
      {"one coin short", cost - 1, 2, false, "StorePopup"},
      {"one energy short", cost, 1, false, "OutOfEnergyPopup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startMatch(kMatch, 2, 300);
    nextLevels.count = 0;
    level->onBlitzLevelFinished(true);
    Popup* result = placed(GameController::kBlitzResultSlot);
    ASSERT_NE(result, nullptr);
    settleWithReplies();
    setCoinsAndEnergy(c.coins, c.energy);
    lines.clear();
    SeamLog::clear();
    result->onButtonPressed(GameController::kBlitzReplayButton);
    EXPECT_EQ(QvCoinsHelper::getCoins(), c.replayed ? 0 : c.coins);
    EXPECT_EQ(EnergyHelper::getCurrent(), c.replayed ? 0 : c.energy);
    EXPECT_EQ(nextLevels.count, c.replayed ? 1 : 0);
    const Blitz::Game& game = GameState::instance().getBlitzGame();
    EXPECT_EQ(game.me.blitzScore, c.replayed ? 0 : 300);
    EXPECT_EQ(game.currentLevelIndex, c.replayed ? 0 : 2) << "the first level again";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("analytics BLITZRESULTSCR_RESTART_PRESSED", 0) == 0 && line.find("cost=45") != std::string::npos;
    }));
    settleWithReplies();
    if (c.replayed) {
      EXPECT_EQ(level->popupInSlot(GameController::kBlitzResultSlot), nullptr);
    } else {
      EXPECT_EQ(placed(GameController::kBlitzResultSlot), result) << "the result stays for another try";
      EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("popup shown ") + c.asked), lines.end());
    }
    frames(kSwitchFrames);
    for (int32_t slot : {8, 13}) level->getPopupLayer()->removeChildAt(slot);
  }
}

// The result popup's result button sends the turn, whose failed answer shows the reward popup.
TEST_F(GameControllerBlitzTest, TheResultsResultButtonEndsTheMatch) {
  startMatch(kMatch, 2, 300);
  level->onBlitzLevelFinished(true);
  Popup* result = placed(GameController::kBlitzResultSlot);
  ASSERT_NE(result, nullptr);
  settleWithReplies();
  prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  result->onButtonPressed(GameController::kBlitzResultButton);
  settleWithReplies();
  EXPECT_EQ(level->popupInSlot(GameController::kBlitzResultSlot), nullptr);
  EXPECT_TRUE(requested("/gameturn"));
  EXPECT_EQ(popupIn(GameController::kBlitzRewardSlot), "BlitzRewardPopup");
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("analytics BLITZRESULTSCR_RESULT_PRESSED", 0) == 0;
  }));
}

// The reward popups leave to the Blitz screen: their close button with reason 4, the tutorial
// reward's continue with 4, the match reward's buttons with 5 (the opponent's page).
TEST_F(GameControllerBlitzTest, TheRewardPopupsLeaveByTheirButton) {
  const struct {
    const char* name;
    int64_t match;
    int32_t button;
    const char* left;
  } cases[] = {
      {"tutorial reward closed", kTutorialMatch, 0, "blitz match left 4"},
      {"tutorial reward continued", kTutorialMatch, GameController::kBlitzContinueButton, "blitz match left 4"},
      {"match reward closed", kMatch, 0, "blitz match left 4"},
      {"match reward pressed", kMatch, 1, "blitz match left 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openLevel();
    startMatch(c.match, 2, 300);
    prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
    level->showBlitzGameEnd();
    settleWithReplies();
    const int32_t slot = c.match == kTutorialMatch ? GameController::kBlitzTutorialRewardSlot
                                                   : GameController::kBlitzRewardSlot;
    Popup* reward = placed(slot);
    ASSERT_NE(reward, nullptr);
    settleWithReplies();
    lines.clear();
    reward->onButtonPressed(c.button);
    settleWithReplies();
    std::vector<std::string> left;
    for (const std::string& line : lines) {
      if (line.rfind("blitz match left", 0) == 0) left.push_back(line);
    }
    EXPECT_EQ(left, std::vector<std::string>{c.left});
    frames(kSwitchFrames);
    EXPECT_EQ(root()->activeChildView, root()->getChildView(kBlitzScreen));
  }
}

// The tutorial reward's real-match button asks the server for a match against the same opponent
// with two energy units, else for energy.
TEST_F(GameControllerBlitzTest, TheTutorialRewardsRealMatchNeedsTwoEnergy) {
  for (int32_t energy : {1, 2}) {
    SCOPED_TRACE(energy);
    startMatch(kTutorialMatch, 2, 300);
    Blitz::Game game = GameState::instance().getBlitzGame();
    game.opponent.playerId = 77;
    GameState::instance().setBlitzGame(game);
    level->getPopupLayer()->removeChildAt(GameController::kBlitzTutorialRewardSlot);
    level->showBlitzGameEnd();
    Popup* reward = placed(GameController::kBlitzTutorialRewardSlot);
    ASSERT_NE(reward, nullptr);
    settleWithReplies();
    setCoinsAndEnergy(0, energy);
    SeamLog::clear();
    lines.clear();
    const int32_t busy = Krel2ProcessingSupervisor::instance().count();
    reward->onButtonPressed(GameController::kBlitzRealMatchButton);
    const bool asked = requested("/invitation");
    settleWithReplies();
    const bool energyPopup = std::find(lines.begin(), lines.end(), "popup shown OutOfEnergyPopup") != lines.end();
    EXPECT_EQ(asked, energy == 2);
    EXPECT_EQ(energyPopup, energy == 1);
    // The failed invitation (no server) hides the busy overlay again.
    EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), busy);
    EXPECT_EQ(root()->activeChildView, level);
    frames(kSwitchFrames);
  }
}

// The give-up offer: giving up rejects the match and leaves to the map; its other button only
// closes it, the match going on.
TEST_F(GameControllerBlitzTest, TheGiveUpOfferRejectsTheMatchOnlyWhenTakenUp) {
  const struct {
    const char* name;
    int32_t button;
    bool givenUp;
  } cases[] = {{"kept playing", 2, false}, {"given up", GameController::kGiveUpButton, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startMatch(kMatch, 1, 300);
    level->onPauseScreenEvent(PauseScreen::kOffer);
    Popup* offer = placed(GameController::kBlitzGiveUpSlot);
    ASSERT_NE(offer, nullptr);
    settleWithReplies();
    offer->onButtonPressed(c.button);
    const std::vector<Blitz::Game>& rejections = BlitzDataProvider::instance()->getRejectionsToSend();
    EXPECT_EQ(rejections.size(), c.givenUp ? 1u : 0u);
    if (c.givenUp) {
      EXPECT_EQ(rejections.front().id, kMatch);
    }
    EXPECT_EQ(GameState::instance().isBlitzGame(), !c.givenUp);
    // Given up, the level screen goes away: look at it through the root only.
    settleWithReplies();
    frames(kSwitchFrames);
    if (c.givenUp) {
      EXPECT_EQ(root()->activeChildView, root()->getChildView(kMapScreen));
    } else {
      EXPECT_EQ(root()->activeChildView, level);
      EXPECT_EQ(level->popupInSlot(GameController::kBlitzGiveUpSlot), nullptr);
    }
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/model/GameState.h"
#include "game/menus/GameController.h"
#include "game/menus/IntroController.h"
#include "game/menus/Krel2RootController.h"
#include "game/play/ResultScreenFtp.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/level/model/Challenge.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/EnergyHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/game/menus/GameControllerTestSupport.h"

namespace {

TEST(GameControllerScore, TheTimeBonusShrinksToNothingAtThirtySeconds) {
  const struct {
    float seconds;
    int32_t bonus;
  } cases[] = {{0.0f, 3000}, {12.5f, 1750}, {29.99f, 10}, {30.0f, 0}, {45.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(GameController::timeBonus(c.seconds), c.bonus);
  }
}

TEST(GameControllerScore, AWinScoresByItsMode) {
  const struct {
    int32_t mode, stars, fruits;
    float seconds;
    bool challengeBonus;
    GameController::WinScore score;
  } cases[] = {
      {0, 3, 0, 12.5f, false, {4750, 1750, 3000}}, {0, 3, 0, 30.0f, false, {3000, 0, 3000}},
      {0, 1, 0, 45.0f, false, {1000, 0, 1000}},    {1, 3, 7, 5.0f, false, {700, -1, 0}},
      {2, 2, 0, 20.0f, true, {3000, 1000, 0}},      {2, 2, 0, 20.0f, false, {1000, 1000, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.seconds));
    const GameController::WinScore score = GameController::scoreFor(c.mode, c.stars, c.fruits, c.seconds, c.challengeBonus);
    EXPECT_EQ(score.score, c.score.score);
    EXPECT_EQ(score.shownTimeBonus, c.score.shownTimeBonus);
    EXPECT_EQ(score.shownStarPoints, c.score.shownStarPoints);
  }
}

TEST(GameControllerScore, OnlyThePlayersOwnRestartsCostEnergy) {
  for (int32_t reason = -1; reason <= 9; ++reason) {
    SCOPED_TRACE(reason);
    EXPECT_EQ(GameController::restartCostsEnergy(reason), reason >= 1 && reason <= 4);
  }
}

// The score gate: a better score from untouched stored scores is kept and paid (a coin per
// whole hundred gained); a tampered store keeps nothing and pays nothing, stars still count.
TEST_F(GameControllerTest, AWinKeepsStarsAlwaysAndABetterScoreOnlyThroughTheGate) {
  const struct {
    const char* name;
    int32_t oldScore, score;
    bool tampered;
    int32_t stored, coins;
  } cases[] = {
      {"250 better", 1000, 1250, false, 1250, 2},
      {"99 better", 1000, 1099, false, 1099, 0},
      {"worse", 1000, 900, false, 1000, 0},
      {"tampered", 1000, 3000, true, 1000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressPrefs::setStars(0, 2, 1);
    ProgressPrefs::setScore(0, 2, 0, c.oldScore);
    ProgressPrefs::updateScoresHash(false);
    if (c.tampered) prefs()->setString(U"tampered"_qs, PREFS_SCORES_HASH, false);
    const int32_t coins = QvCoinsHelper::getCoins();
    Challenge challenge;
    const GameController::WinRecord record = GameController::recordWin(0, 2, 0, 3, c.score, challenge);
    EXPECT_EQ(ProgressPrefs::getScore(0, 2, 0), c.stored);
    EXPECT_EQ(record.coins, c.coins);
    EXPECT_EQ(QvCoinsHelper::getCoins() - coins, c.coins);
    EXPECT_TRUE(record.starsImproved);
    EXPECT_EQ(ProgressPrefs::getStars(0, 2), 3);
  }
}

TEST_F(GameControllerTest, TheBackKeyPausesAndResumesAndLeavesTheResult) {
  ASSERT_TRUE(level->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_TRUE(level->isPaused());
  EXPECT_TRUE(level->getPauseScreen()->isShown());
  ASSERT_TRUE(level->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_FALSE(level->isPaused());
  std::vector<std::string> road;
  for (const std::string& line : lines) {
    if (line == "pause" || line == "resume") road.push_back(line);
  }
  EXPECT_EQ(road, (std::vector<std::string>{"pause", "resume"}));

  GameState::instance().win();
  EXPECT_TRUE(level->isResultScreenVisible());
  lines.clear();
  ASSERT_TRUE(level->processButtonDown(QV_BASE_BUTTON_BACK));
  frames(kSwitchFrames);
  EXPECT_TRUE(traced("screen 3 -> 9 white music stopped"));
}

TEST_F(GameControllerTest, AWinShowsTheResultAndFreezesTheLevel) {
  GameState::instance().addStar();
  GameState::instance().addStar();
  GameState::instance().win();
  EXPECT_TRUE(level->isModalShown());
  EXPECT_TRUE(level->getResultScreen()->isEnabled());
  // Two stars, the time bonus of a level decided at once.
  EXPECT_TRUE(traced("level won 1-1 stars 2 score 5000"));
  EXPECT_TRUE(traced("result shown 1-1"));
  const int32_t frame = level->getScene()->getFrameCounter();
  frames(10);
  EXPECT_EQ(level->getScene()->getFrameCounter(), frame);
  // HUD presses under the result are ignored.
  level->onGameHudEvent(GameHud::kPause);
  EXPECT_FALSE(level->isPaused());
}

TEST_F(GameControllerTest, ALossRestartsTheLevelForOneEnergy) {
  const int32_t energy = EnergyHelper::getCurrent();
  GameState::instance().lose();
  frames(2);
  EXPECT_EQ(EnergyHelper::getCurrent(), energy - 1);
  EXPECT_TRUE(traced("level lost 1-1"));
  EXPECT_TRUE(traced("restart 1-1 reason 4"));
  EXPECT_TRUE(traced("level start 1-1 mode 0 reason 0"));
}

TEST_F(GameControllerTest, TheResultsModeButtonsCostNothingAndItsReplayButtonsOneEnergy) {
  const struct {
    int32_t event;
    int32_t spent;
    int32_t mode;
  } cases[] = {{ResultScreen::kPlayFruit, 0, 1}, {ResultScreen::kPlayChallenge, 0, 2}, {ResultScreen::kReplayClassic, 1, 0},
               {ResultScreen::kReplayFruit, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    GameState::instance().win();
    const int32_t energy = EnergyHelper::getCurrent();
    lines.clear();
    level->onResultScreenEvent(c.event);
    frames(2);
    EXPECT_EQ(energy - EnergyHelper::getCurrent(), c.spent);
    EXPECT_FALSE(level->isResultScreenVisible());
    EXPECT_TRUE(traced("level start 1-1 mode " + std::to_string(c.mode) + " reason 0"));
  }
}

TEST_F(GameControllerTest, EventsOutsideTheTablesAreIgnoredWithATraceLine) {
  level->onGameHudEvent(99);
  level->onPauseScreenEvent(-1);
  level->onResultScreenEvent(42);
  EXPECT_EQ(lines, (std::vector<std::string>{"hud event 99 ignored", "pause event -1 ignored", "result event 42 ignored"}));
  EXPECT_FALSE(level->isPaused());
}

TEST_F(GameControllerTest, ARestartDuringTheRootsTransitionIsIgnoredAndSaysSo) {
  ASSERT_TRUE(Krel2View::showScreen(kMapScreen, nullptr));
  ASSERT_TRUE(root()->isTransitionInProgress());
  lines.clear();
  const int32_t energy = EnergyHelper::getCurrent();
  level->onRestart(3);
  EXPECT_EQ(EnergyHelper::getCurrent(), energy);
  EXPECT_EQ(level->getPendingRestartReason(), -1);
  EXPECT_EQ(lines, (std::vector<std::string>{"restart 1-1 reason 3 ignored: a transition runs"}));
}

// A level map that does not load sends the player to the menu, said once with its name.
TEST_F(GameControllerTest, ALevelThatFailsToLoadLeavesForTheMenu) {
  level->xmlLoaderFinished(nullptr, U"broken.xml"_qs, false);
  frames(kSwitchFrames);
  EXPECT_TRUE(traced("level map failed broken.xml: back to the menu"));
  EXPECT_EQ(root()->activeChildView, root()->getChildView(kMenuScreen));
}

}  // namespace

namespace {

// With the intro's flag up the level screen plays the intro in its child view 0 first: the movie
// (this test's bundle has none: it ends at once), the chosen track of the level's music, the scene; the scene's end brings the level's
// start. The flag goes with the first activation, so the next one starts the level at once.
// This bundle has no game design, so the rope cannot be made: the hero falls at once and the
// intro ends by itself instead of waiting for a swipe that could cut nothing.
TEST_F(GameControllerTest, TheIntroPlaysOnceBeforeTheLevelStarts) {
  prefs()->setBool(true, PREFS_PLAY_INTRO, false);
  prefs()->setInt(2, PREFS_GAME_MUSIC, false);
  level->onActivated();
  frames(2);
  auto* intro = dynamic_cast<IntroController*>(level->getChildView(0));
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(level->activeChildView, intro);
  ASSERT_NE(intro->getScene(), nullptr);
  EXPECT_FALSE(prefs()->getBool(PREFS_PLAY_INTRO));
  EXPECT_EQ(lines, (std::vector<std::string>{"ad event 23",
                                             "movie play intro_640_960.mp4",
                                             "movie finished intro_640_960.mp4", "sound 360", "intro scene",
                                             "subview 3 0"}));
  lines.clear();

  EXPECT_EQ(intro->getScene()->getRope(), nullptr);
  frames(kSwitchFrames);
  EXPECT_EQ(level->getChildView(0), nullptr);
  EXPECT_EQ(level->activeChildView, nullptr);
  EXPECT_TRUE(traced("intro finished"));
  EXPECT_TRUE(traced("ad event 21"));
  EXPECT_TRUE(traced("level start 1-1 mode 0 reason 0"));

  lines.clear();
  level->onActivated();
  frames(kSwitchFrames);
  EXPECT_EQ(level->getChildView(0), nullptr);
  EXPECT_FALSE(traced("intro scene"));
  EXPECT_TRUE(traced("level start 1-1 mode 0 reason 0"));
}

}  // namespace

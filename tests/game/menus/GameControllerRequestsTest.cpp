// The level screen's frame requests, the restart count, the unattended loop, the character
// introduction, the hint and its gift, the popup slots, the store doors and the tutorials' gates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level/model/GameState.h"
#include "game/media/LoopedSounds.h"
#include "game/media/SeamLog.h"
#include "game/media/SoundMgr.h"
#include "game/menus/popups/CharacterIntroPopup.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/StorePopups.h"
#include "game/progress/ProgressMap.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/EnergyHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "tests/game/menus/GameControllerTestSupport.h"

// What a test sets of the frame's requests.
class GameControllerRequestsAccess {
 public:
  explicit GameControllerRequestsAccess(GameController* level) : c(level) {}
  void continueWith(std::function<void()> call) { c->continuation = std::move(call); }
  void restartNextFrame(int32_t reason) { c->pendingRestartReason = reason; }
  void requestNextLevel() { c->nextLevelRequested = true; }
  void requestStore() { c->storeRequested = true; }
  void requestPowerUpPopup(int32_t kind) { c->powerUpPopupKind = kind; }
  void requestHintGift() { c->hintGiftPending = true; }
  void markJustStarted() { c->levelJustStarted = true; }
  void pendShopTutorial() { c->shopTutorialPending = true; }
  void pendFruitTutorial() { c->fruitTutorialPending = true; }

 private:
  GameController* c;
};

namespace {

QvString* product(const char32_t* key) { return makeProductId(QvString::createWithUtf32(key, -1)); }

QvDictionary* preview(const char32_t* name) {
  QvDictionary* dictionary = QvDictionary::create();
  dictionary->setObjectForKey(QvString::createWithUtf32(name, -1), U"name"_qs);
  dictionary->setObjectForKey(QvNumber::numberWithDouble(0.5), U"delay"_qs);
  return dictionary;
}

class GameControllerRequestsTest : public GameControllerTest {
 protected:
  void SetUp() override {
    GameControllerTest::SetUp();
    SeamLog::clear();
  }
  GameControllerRequestsAccess access() const { return GameControllerRequestsAccess(level); }
  int32_t hints() const { return PurchaseHelper::getCount(product(U"hints")); }
  void setHints(int32_t count) const { PurchaseHelper::setAmount(product(U"hints"), count); }
  // A stand-in's record, or a line of the trace (the store screen says itself there).
  bool seam(const std::string& call) const {
    const auto& calls = SeamLog::calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end() ||
           std::find(lines.begin(), lines.end(), call) != lines.end();
  }
  std::vector<std::string> linesStartingWith(const std::string& head) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      if (line.rfind(head, 0) == 0) found.push_back(line);
    }
    return found;
  }
  template <class Kind>
  Kind* inSlot(int32_t slot) const {
    return dynamic_cast<Kind*>(level->popupInSlot(slot));
  }
  // What the store's stand-ins recorded and the power-up popups in their places.
  std::vector<std::string> shown() const {
    std::vector<std::string> calls = SeamLog::calls();
    for (const std::string& line : lines) {
      if (line.rfind("store open", 0) == 0) calls.push_back(line);
    }
    if (auto* popup = inSlot<PowerupPopup>(GameController::kPowerupSlot)) {
      calls.push_back("PowerupPopup kind " + std::to_string(popup->kind));
    }
    if (auto* gift = inSlot<PowerGiftPopup>(GameController::kPowerGiftSlot)) {
      calls.push_back("PowerGiftPopup kind " + std::to_string(gift->getPowerupType()));
    }
    return calls;
  }
  // Back to a bare running level between the cases of a table.
  void closePopups() {
    for (int32_t slot = 0; slot < 16; ++slot) {
      if (auto* popup = inSlot<Popup>(slot)) popup->markForRemoval();
    }
    level->hideModalScreens(true);
    frames(2);
  }
  // The scene's recorder found a stored solution for the level.
  void giveReplay(bool available) const { level->getScene()->getRecorder()->replayAvailable = available; }
};

// One frame carries out the first request of the update's order; the others wait.
TEST_F(GameControllerRequestsTest, AFrameCarriesOutOnlyItsFirstRequest) {
  const struct {
    const char* name;
    std::function<void(GameControllerRequestsAccess&, GameController*)> set;
    const char* firstFrameSeam;   // recorded by the first frame, or ""
    const char* secondFrameSeam;  // recorded by the second frame, or ""
  } cases[] = {
      {"power-up popup waits behind the character introduction",
       [](GameControllerRequestsAccess& a, GameController* c) {
         c->onCharacterPreview(preview(U"spider"));
         a.requestPowerUpPopup(GameState::kBalloons);
       },
       "", "PowerupPopup kind 2"},
      {"the store waits behind a power-up popup",
       [](GameControllerRequestsAccess& a, GameController*) {
         a.requestPowerUpPopup(GameState::kBomb);
         a.requestStore();
         a.markJustStarted();
       },
       "PowerupPopup kind 5", ""},
      {"the store opens on the first frame of an attempt",
       [](GameControllerRequestsAccess& a, GameController*) {
         a.requestStore();
         a.markJustStarted();
       },
       "store open game_replay_hint 3 0", ""},
      {"the store waits for a start",
       [](GameControllerRequestsAccess& a, GameController*) { a.requestStore(); }, "", ""},
      {"the hint's explanation waits for a start",
       [](GameControllerRequestsAccess& a, GameController*) { a.requestPowerUpPopup(GameState::kHint); }, "", ""},
      {"the hint gift does not wait for a start",
       [](GameControllerRequestsAccess& a, GameController*) { a.requestHintGift(); }, "PowerGiftPopup kind 3",
       ""},
      {"the gift waits behind the store",
       [](GameControllerRequestsAccess& a, GameController*) {
         a.requestHintGift();
         a.requestStore();
         a.markJustStarted();
       },
       "store open game_replay_hint 3 0", "PowerGiftPopup kind 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameControllerRequestsAccess a = access();
    c.set(a, level);
    SeamLog::clear();
    lines.clear();
    frames(1);
    const std::vector<std::string> first = shown();
    SeamLog::clear();
    lines.clear();
    frames(1);
    std::vector<std::string> second = shown();
    second.erase(std::remove_if(second.begin(), second.end(),
                                [&first](const std::string& call) {
                                  return std::find(first.begin(), first.end(), call) != first.end();
                                }),
                 second.end());
    const auto has = [](const std::vector<std::string>& calls, const char* call) {
      return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    if (*c.firstFrameSeam) {
      EXPECT_TRUE(has(first, c.firstFrameSeam)) << testing::PrintToString(first);
    } else {
      EXPECT_TRUE(first.empty()) << testing::PrintToString(first);
    }
    if (*c.secondFrameSeam) {
      EXPECT_TRUE(has(second, c.secondFrameSeam)) << testing::PrintToString(second);
    }
    // Leave the level as it was for the next case.
    if (level->activeChildView) level->returnFromActiveChildView();
    frames(kSwitchFrames);
    closePopups();
    access().requestPowerUpPopup(0);
  }
}

// The continuation's frame does nothing else: a pending restart runs one frame later.
TEST_F(GameControllerRequestsTest, AContinuationDelaysAPendingRestartByAFrame) {
  int32_t ran = 0;
  access().continueWith([&ran] { ++ran; });
  access().restartNextFrame(4);
  frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(linesStartingWith("restart").empty());
  frames(1);
  EXPECT_EQ(linesStartingWith("restart"), (std::vector<std::string>{"restart 1-1 reason 4"}));
  EXPECT_EQ(level->getPendingRestartReason(), -1);
}

// Every third restart in a row suggests the hint and the count starts again; the next level
// forgets the count.
TEST_F(GameControllerRequestsTest, TheRestartCountWrapsAtTheThirdRestart) {
  const int32_t expected[] = {1, 2, 0, 1, 2, 0};
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Losses, the HUD's and the pause screen's restarts all count.
    if (i % 3 == 0) GameState::instance().lose();
    if (i % 3 == 1) level->onGameHudEvent(GameHud::kRestart);
    if (i % 3 == 2) level->onPauseScreenEvent(PauseScreen::kRestart);
    EXPECT_EQ(level->getRestartCount(), expected[i]);
    EXPECT_EQ(level->isHintSuggestionPending(), expected[i] == 0);
    // The suggestion is spent on the first frame of the next attempt.
    frames(2);
    EXPECT_FALSE(level->isHintSuggestionPending());
  }
  level->onGameHudEvent(GameHud::kRestart);
  frames(2);
  EXPECT_EQ(level->getRestartCount(), 1);
  GameState::instance().goToNextLevel();
  EXPECT_EQ(level->getRestartCount(), 0);
}

// The unattended loop replays the level in the three modes, then moves to the next level.
TEST_F(GameControllerRequestsTest, TheSolutionLoopPlaysEveryModeThenTheNextLevel) {
  GameState::instance().restart(8);
  frames(2);
  for (int32_t i = 0; i < 3; ++i) {
    GameState::instance().win();
    frames(2);
  }
  EXPECT_EQ(linesStartingWith("level start"),
            (std::vector<std::string>{"level start 1-1 mode 0 reason 6", "level start 1-1 mode 1 reason 6",
                                      "level start 1-1 mode 2 reason 6", "level start 1-2 mode 0 reason 6"}));
  // Loop restarts cost no energy and the loop's own wins are kept as usual (mode 1 loop).
  EXPECT_EQ(linesStartingWith("energy"), std::vector<std::string>{});
  EXPECT_EQ(linesStartingWith("level won").size(), 3u);
}

// Loop 0 (without hints) keeps nothing of its wins: no result screen.
TEST_F(GameControllerRequestsTest, TheLoopWithoutHintsShowsNoResult) {
  GameState::instance().restart(7);
  frames(2);
  GameState::instance().win();
  EXPECT_FALSE(level->isResultScreenVisible());
  EXPECT_TRUE(linesStartingWith("level won").empty());
  frames(2);
  EXPECT_EQ(linesStartingWith("level start"),
            (std::vector<std::string>{"level start 1-1 mode 0 reason 5", "level start 1-1 mode 1 reason 5"}));
}

// The level asks for a character's introduction: the next frame shows it, at most once per
// visit; the back key does nothing under it; a pause waits for its close.
TEST_F(GameControllerRequestsTest, TheCharacterIntroductionShowsOnceAndHoldsThePause) {
  level->onCharacterPreview(preview(U"spider"));
  EXPECT_TRUE(level->isCharacterIntroPending());
  // A pause between the preview and the popup's frame waits too.
  GameState::instance().pause();
  EXPECT_FALSE(level->isPaused()) << "the pause waits for the pending introduction";
  EXPECT_FALSE(level->getPauseScreen()->isShown());
  frames(1);
  auto* intro = inSlot<CharacterIntroPopup>(GameController::kCharacterIntroSlot);
  ASSERT_NE(intro, nullptr);
  EXPECT_FALSE(level->isCharacterIntroPending());
  ASSERT_TRUE(level->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_FALSE(level->isPaused());
  GameState::instance().pause();
  EXPECT_FALSE(level->isPaused()) << "the pause waits for the introduction";
  level->onCharacterPreview(preview(U"frog"));
  EXPECT_FALSE(level->isCharacterIntroPending()) << "one introduction per level visit";
  // The introduction freezes the level once its animation starts, and closes by itself.
  frames(60 * 8);
  EXPECT_EQ(inSlot<CharacterIntroPopup>(GameController::kCharacterIntroSlot), nullptr);
  EXPECT_TRUE(level->isPaused());
  EXPECT_TRUE(level->getPauseScreen()->isShown());
}

// The hint is paid once per level and mode; without a stored solution nothing is charged; with
// none owned the store opens, or the gift comes when it is due.
TEST_F(GameControllerRequestsTest, TheHintIsPaidOnceAndOnlyForAReplay) {
  const struct {
    const char* name;
    int32_t owned;
    bool paidBefore, replay, giftDue;
    int32_t ownedAfter;
    std::vector<std::string> road;
    const char* store;
  } cases[] = {
      {"pays one", 1, false, true, false, 0, {"hint paid 1-1 mode 0", "restart 1-1 reason 6", "level start 1-1 mode 0 reason 4"}, ""},
      {"paid before", 0, true, true, false, 0, {"restart 1-1 reason 6", "level start 1-1 mode 0 reason 4"}, ""},
      {"no solution", 3, false, false, false, 3, {"hint unavailable 1-1 mode 0"}, ""},
      {"none owned", 0, false, true, false, 0, {}, "store open game_replay_hint 3 0"},
      {"gift due", 0, false, true, true, 2, {"restart 1-1 reason 0", "level start 1-1 mode 0 reason 0", "hint gift 2"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressPrefs::setLevelStatus(0, 0, 0);
    if (c.paidBefore) ProgressPrefs::withHintUnlocked(0, 0, 0);
    setHints(c.owned);
    prefs()->setInt(c.giftDue ? 5 : 0, PREFS_LOSE_SEQUENCE_COUNTER, false);
    giveReplay(c.replay);
    SeamLog::clear();
    lines.clear();
    level->onGameHudEvent(GameHud::kHint);
    frames(3);
    std::vector<std::string> road;
    for (const std::string& line : lines) {
      for (const char* head : {"hint", "restart", "level start"}) {
        if (line.rfind(head, 0) == 0) road.push_back(line);
      }
    }
    EXPECT_EQ(road, c.road);
    EXPECT_EQ(hints(), c.ownedAfter);
    if (*c.store) {
      EXPECT_TRUE(seam(c.store)) << testing::PrintToString(SeamLog::calls());
      level->returnFromActiveChildView();
      frames(kSwitchFrames);
    }
    EXPECT_EQ(ProgressPrefs::isHintUnlocked(0, 0, 0), c.paidBefore || (c.owned > 0 && c.replay));
    closePopups();
  }
}

// The gift's conditions: no gift passed, a losing streak above four, no hint owned or ever
// bought, no medal of the mode, and on the eighth level the balloon tutorial seen.
TEST_F(GameControllerRequestsTest, TheHintGiftIsOfferedOnlyWhenEveryConditionHolds) {
  const struct {
    const char* name;
    bool passed;
    int32_t losses, owned, bought;
    bool medal;
    int32_t mode, level;
    bool balloonsShown;
    bool offered;
  } cases[] = {
      {"due", false, 5, 0, 0, false, 0, 0, false, true},
      {"gift passed", true, 5, 0, 0, false, 0, 0, false, false},
      {"four losses", false, 4, 0, 0, false, 0, 0, false, false},
      {"owns one", false, 5, 1, 0, false, 0, 0, false, false},
      {"bought before", false, 5, 0, 1, false, 0, 0, false, false},
      {"medal of the mode", false, 5, 0, 0, true, 1, 0, false, false},
      {"medal of another mode", false, 5, 0, 0, true, 2, 0, false, true},
      {"eighth level first", false, 5, 0, 0, false, 0, 7, false, false},
      {"eighth level after the balloons", false, 5, 0, 0, false, 0, 7, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs()->setBool(c.passed, PREFS_HINTS_GIFT_PASSED, false);
    prefs()->setInt(c.losses, PREFS_LOSE_SEQUENCE_COUNTER, false);
    setHints(c.owned);
    prefs()->setInt(c.bought, QvString::format("%1_BOUGHT", product(U"hints")), false);
    ProgressPrefs::setCurrentLevel(c.level);
    ProgressPrefs::setLevelStatus(0, c.level, 0);
    ProgressPrefs::setMedal(0, c.level, 1, c.medal);
    GameState::instance().setMode(c.mode);
    prefs()->setBool(c.balloonsShown, TUTORIAL_1CANDY_BALLOONS_SHOWN, false);
    EXPECT_EQ(level->shouldOfferHintGift(), c.offered);
  }
}

// The gift: two hints on the next frame and its popup, whose button plays the hint.
TEST_F(GameControllerRequestsTest, TheGiftGivesTwoHintsOnTheNextFrameAndItsButtonPlaysTheHint) {
  setHints(0);
  access().requestHintGift();
  EXPECT_EQ(hints(), 0);
  frames(1);
  EXPECT_EQ(hints(), GameController::kHintGift);
  auto* gift = inSlot<PowerGiftPopup>(GameController::kPowerGiftSlot);
  ASSERT_NE(gift, nullptr);
  EXPECT_TRUE(level->isModalShown());
  giveReplay(true);
  frames(60);
  level->popupCustomButtonPressed(gift, 1);
  frames(60);
  EXPECT_EQ(hints(), GameController::kHintGift - 1);
  EXPECT_FALSE(level->isModalShown());
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "level start 1-1 mode 0 reason 4") != lines.end());
}

// The HUD's store buttons, the pause screen's shop and the store popups open the store with
// their own names and places.
TEST_F(GameControllerRequestsTest, EveryStoreDoorNamesItselfToTheStore) {
  const struct {
    std::function<void(GameController*)> press;
    const char* opened;
  } cases[] = {
      {[](GameController* c) { c->onGameHudEvent(GameHud::kStore); }, "game_hud_shop 5 0"},
      {[](GameController* c) { c->onGameHudEvent(GameHud::kCandyRainNoStock); }, "game_hud_candyrain 5 0"},
      {[](GameController* c) { c->onGameHudEvent(GameHud::kBalloonsNoStock); }, "game_hud_balloons 2 1"},
      {[](GameController* c) { c->onGameHudEvent(GameHud::kHintsNoStock); }, "game_hud_hints 3 0"},
      {[](GameController* c) { c->onGameHudEvent(GameHud::kTeleportsNoStock); }, "game_hud_teleport 2 2"},
      {[](GameController* c) { c->onGameHudEvent(GameHud::kBombsNoStock); }, "game_hud_bomb 2 3"},
      {[](GameController* c) { c->onPauseScreenEvent(PauseScreen::kStore); }, "pause_button_shop 5 0"},
      {[](GameController* c) { c->onStorePopupOpenStore(); }, "game_replay_hint 0 0"},
      {[](GameController* c) { c->onEnergyPopupOpenStore(StoreHelper::kCategoryCustomization, "x"); }, "game_energy 4 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    SeamLog::clear();
    c.press(level);
    frames(kSwitchFrames);
    EXPECT_TRUE(seam(std::string("store open ") + c.opened)) << testing::PrintToString(SeamLog::calls());
    EXPECT_EQ(level->activeChildView, level->getChildView(1));
    ASSERT_TRUE(level->getChildView(1)->processButtonDown(QV_BASE_BUTTON_BACK));
    frames(kSwitchFrames);
    EXPECT_EQ(level->getChildView(1), nullptr) << "the closed store is let go";
  }
}

// Under the blackout a tutorial lets only its buttons through: the shop tutorial the shop button
// (once, on the power-ups), the fruit tutorial the power-ups the list has, not the hint.
TEST_F(GameControllerRequestsTest, ATutorialLetsOnlyItsButtonsThrough) {
  access().pendShopTutorial();
  access().markJustStarted();
  frames(1);
  ASSERT_TRUE(level->getBlackout()->isEnabled());
  level->onGameHudEvent(GameHud::kRestart);
  level->onGameHudEvent(GameHud::kHint);
  level->onGameHudEvent(GameHud::kBalloons);
  EXPECT_TRUE(linesStartingWith("restart").empty());
  EXPECT_EQ(level->getPowerUpPopupKind(), 0);
  level->onGameHudEvent(GameHud::kStore);
  frames(kSwitchFrames);
  EXPECT_TRUE(seam("store open game_hud_shop 2 0"));
  EXPECT_FALSE(level->isShopTutorialPending());
  EXPECT_TRUE(prefs()->getBool(PREFS_TUTORIAL_SHOP_SHOWN_FTP));
  EXPECT_FALSE(level->getBlackout()->isEnabled());
  level->returnFromActiveChildView();
  frames(kSwitchFrames);

  level->getBlackout()->setEnabled(true);
  access().pendFruitTutorial();
  setHints(3);
  giveReplay(true);
  lines.clear();
  level->onGameHudEvent(GameHud::kHint);
  level->onGameHudEvent(GameHud::kStore);
  EXPECT_TRUE(linesStartingWith("hint").empty());
  level->onGameHudEvent(GameHud::kBomb);
  EXPECT_EQ(level->getPowerUpPopupKind(), GameState::kBomb);
  EXPECT_FALSE(level->getBlackout()->isEnabled());
  EXPECT_TRUE(level->getScene()->isPowerMode(GameState::kBomb));
}

// A replay of a win short of three stars suggests the hint for the next attempt.
TEST_F(GameControllerRequestsTest, AReplayAfterATwoStarWinSuggestsTheHint) {
  for (int32_t stars : {2, 3}) {
    SCOPED_TRACE(stars);
    for (int32_t i = 0; i < stars; ++i) GameState::instance().addStar();
    GameState::instance().win();
    level->onResultScreenEvent(ResultScreen::kReplayClassic);
    EXPECT_EQ(level->isHintSuggestionPending(), stars < 3);
    frames(2);
    EXPECT_FALSE(level->isHintSuggestionPending()) << "spent on the first frame of the attempt";
  }
}

}  // namespace

namespace {

// On a fruit level the second attempt brings the fruit tutorial (the power-up gift, its popup,
// then only the power-ups answer), the third the power-up suggestion.
TEST_F(GameControllerRequestsTest, TheFruitTutorialComesOnTheSecondAttemptAndTheSuggestionOnTheThird) {
  ProgressMap& installed = ProgressMap::current();
  RecordingProgressMap map;
  map.levelNumber = 4;
  ProgressMap::install(&map);
  GameState::instance().setMode(1);
  const struct {
    bool tutorial, suggestion;
  } attempts[] = {{false, false}, {true, false}, {false, true}, {false, false}};
  for (const auto& attempt : attempts) {
    SCOPED_TRACE(&attempt - attempts);
    SeamLog::clear();
    lines.clear();
    level->onGameHudEvent(GameHud::kRestart);
    frames(2);
    auto* tutorial = inSlot<Popup>(GameController::kFruitTutorialSlot);
    EXPECT_EQ(tutorial != nullptr, attempt.tutorial);
    EXPECT_EQ(inSlot<Popup>(GameController::kMissionSuggestionSlot) != nullptr, attempt.suggestion);
    if (attempt.tutorial && tutorial) {
      EXPECT_TRUE(level->isModalShown());
      EXPECT_EQ(PurchaseHelper::getCount(product(U"bombs")), PurchaseHelper::getPowerupGiftAmount(GameState::kBomb));
      tutorial->hide();
      frames(60);
      ASSERT_TRUE(level->getBlackout()->isEnabled());
      EXPECT_FALSE(level->isModalShown());
      // The buttons that do not answer look dimmed until a power-up is used.
      const BaseElement* pause = level->getHud()->pauseButton;
      EXPECT_FLOAT_EQ(pause->color.a, 0.5f);
      lines.clear();
      level->onGameHudEvent(GameHud::kRestart);
      level->onGameHudEvent(GameHud::kHint);
      EXPECT_TRUE(linesStartingWith("restart").empty()) << "only the power-ups answer";
      level->onGameHudEvent(GameHud::kBomb);
      EXPECT_TRUE(level->getScene()->isPowerMode(GameState::kBomb));
      EXPECT_FALSE(level->getBlackout()->isEnabled());
      EXPECT_FLOAT_EQ(pause->color.a, 0.5f) << "chosen, not yet used";
      EXPECT_TRUE(level->getScene()->objectTouchesBlocked);
      level->onPowerUpUsed(GameState::kBomb);
      EXPECT_FLOAT_EQ(pause->color.a, 1.0f);
      EXPECT_FALSE(level->getScene()->objectTouchesBlocked);
      // The use counts as the fruit mission's power-up; the next attempts are about a player who
      // has not used one yet.
      prefs()->setBool(false, PREFS_FRUIT_MISSION_COMPLETED_OR_POWERUPS, false);
    }
    closePopups();
  }
  ProgressMap::install(&installed);
}

}  // namespace

namespace {

// The result's more-stars button counts as a long losing streak: a player who never had a hint
// gets the gift (a restart, then two hints and the gift popup) instead of the store.
TEST_F(GameControllerRequestsTest, TheResultsHintOfferGivesTheGiftToAPlayerWithoutHints) {
  setHints(0);
  GameState::instance().win();
  ASSERT_TRUE(level->isResultScreenVisible());
  level->onResultScreenEvent(ResultScreen::kHint);
  EXPECT_EQ(prefs()->getInt(PREFS_LOSE_SEQUENCE_COUNTER), 5);
  frames(3);
  EXPECT_EQ(linesStartingWith("restart"), (std::vector<std::string>{"restart 1-1 reason 0"}));
  EXPECT_EQ(hints(), GameController::kHintGift);
  EXPECT_NE(inSlot<PowerGiftPopup>(GameController::kPowerGiftSlot), nullptr);
  EXPECT_FALSE(seam("store open game_replay_hint 3 0"));
}

// The result's challenge button shows the challenge in its slot; the next start takes it away.
TEST_F(GameControllerRequestsTest, TheChallengePopupLeavesWithTheNextStart) {
  GameState::instance().win();
  level->onResultScreenEvent(ResultScreen::kChallengeInfo);
  ASSERT_NE(inSlot<Popup>(GameController::kChallengeSlot), nullptr);
  level->onResultScreenEvent(ResultScreen::kReplayClassic);
  frames(2);
  EXPECT_EQ(inSlot<Popup>(GameController::kChallengeSlot), nullptr);
  EXPECT_FALSE(level->isResultScreenVisible());
}

}  // namespace

namespace {

// Candy rain is paid as its button is pressed; balloons, teleports and bombs when the player
// applies them in the level; the last one used leaves the power mode.
TEST_F(GameControllerRequestsTest, APowerUpIsPaidWhenItIsUsed) {
  const struct {
    int32_t event, type;
    const char32_t* key;
    bool paidByThePress;
  } cases[] = {
      {GameHud::kCandyRain, GameState::kCandyRain, U"candyrain", true},
      {GameHud::kBalloons, GameState::kBalloons, U"balloons", false},
      {GameHud::kTeleport, GameState::kTeleport, U"teleports", false},
      {GameHud::kBomb, GameState::kBomb, U"bombs", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    PurchaseHelper::setAmount(product(c.key), 1);
    level->onGameHudEvent(c.event);
    EXPECT_EQ(level->getPowerUpPopupKind(), c.type);
    if (!c.paidByThePress) {
      EXPECT_EQ(PurchaseHelper::getCount(product(c.key)), 1);
      EXPECT_TRUE(level->getScene()->isPowerMode(c.type));
      GameState::instance().usePowerUp(c.type);
    }
    EXPECT_EQ(PurchaseHelper::getCount(product(c.key)), 0);
    EXPECT_TRUE(level->getScene()->isPowerMode(GameScene::kPowerNone)) << "none left";
    closePopups();
  }
}

}  // namespace

namespace {

// A loss while the store is open restarts on the next frame, paid as any loss, and the level
// starts again once the store has closed.
TEST_F(GameControllerRequestsTest, ALossUnderTheStoreRestartsWhenTheStoreCloses) {
  level->onGameHudEvent(GameHud::kStore);
  frames(kSwitchFrames);
  ASSERT_EQ(level->activeChildView, level->getChildView(1));
  const int32_t energy = EnergyHelper::getCurrent();
  lines.clear();
  GameState::instance().lose();
  EXPECT_EQ(level->getPendingRestartReason(), 4);
  frames(2);
  EXPECT_EQ(EnergyHelper::getCurrent(), energy - 1);
  EXPECT_EQ(linesStartingWith("restart"), (std::vector<std::string>{"restart 1-1 reason 4"}));
  EXPECT_TRUE(linesStartingWith("level start").empty());
  ASSERT_TRUE(level->getChildView(1)->processButtonDown(QV_BASE_BUTTON_BACK));
  frames(kSwitchFrames);
  EXPECT_EQ(linesStartingWith("level start"), (std::vector<std::string>{"level start 1-1 mode 0 reason 0"}));
}

}  // namespace

namespace {

// The sound switch used on the pause screen: the game music and the hums of the level's objects
// start again as the pause closes when the sounds are on, and stay silent when they were
// switched off.
TEST_F(GameControllerRequestsTest, TheSoundSwitchOnThePauseRestartsTheMusicAsItCloses) {
  const std::string music = "sound " + std::to_string(GameController::kGameMusic + prefs()->getInt(PREFS_GAME_MUSIC));
  constexpr int32_t kHum = 373;
  auto* sounds = dynamic_cast<SoundMgr*>(QvF::installedSoundService());
  ASSERT_NE(sounds, nullptr);
  playLoopedSound(sounds, loopedSounds(), kHum);
  for (const int32_t presses : {1, 2}) {
    SCOPED_TRACE(presses);
    GameState::instance().pause();
    ASSERT_TRUE(level->isPaused());
    for (int32_t i = 0; i < presses; ++i) level->onPauseScreenEvent(PauseScreen::kSound);
    lines.clear();
    level->onPauseScreenEvent(PauseScreen::kResume);
    EXPECT_EQ(linesStartingWith(music).size(), presses == 2 ? 1u : 0u);
    EXPECT_EQ(linesStartingWith("sound " + std::to_string(kHum)).size(), presses == 2 ? 1u : 0u);
    if (presses == 1) level->onPauseScreenEvent(PauseScreen::kSound);  // back on for the next case
    frames(30);
  }
  stopLoopedSound(sounds, loopedSounds(), kHum);
}

}  // namespace

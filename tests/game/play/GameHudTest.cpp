// The level HUD over the generated bundle: the routing of every press to its event under the
// locks, the challenge clock and fruit counter, the caption, the frame rule, the touch modes of
// the power list's states, the dimming and the finger's targets, with a recording controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/scene/GameScene.h"
#include "game/play/GameHud.h"
#include "game/play/PauseScreen.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressMap.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

// Builds a real HUD for each test, sets the play state around it, then calls its methods directly
// and checks its fields and the event codes it sends. The fixture resets the shared play state and
// challenges and installs its own progress map. A test then sets the mode, timer, stock or Blitz
// match, and as a rule builds the HUD after that. Time moves only when a test calls the HUD's
// update or writes the scene's level time, so fades and clock values can be checked at exact
// moments. Presses go straight to the HUD's handler, and the recording controller keeps what comes
// out.
class RecordingController : public GameHudDelegate {
 public:
  void onGameHudEvent(int32_t event) override { events.push_back(event); }
  // Kept in the order sent and compared as a whole list, so an extra or repeated event fails a
  // test just as a missing one does.
  std::vector<int32_t> events;
};

// Holds one reference each to the scene and the HUD, and owns the progress map and controller by
// value. The HUD is given the scene's and the controller's addresses, so it has to be released
// while both still exist.
class GameHudTest : public PlayScreensTest {
 protected:
  void SetUp() override {
    // The base fixture comes first because it provides the resources that the next line loads.
    PlayScreensTest::SetUp();
    resources->load({ELEMENT_HUD, ELEMENT_HUD_BTN_PAUSE, ELEMENT_TUTOR, IMAGE_HUD, IMAGE_COUNTER, FONT_BIG});
    prefs = (new Preferences())->init();
    // The play state and the challenges are shared by the whole process. Without these resets a
    // timer of 120 left by the clock test would give NoTimerNoClock a clock to run.
    GameState::instance().reset();
    Challenge::levelChallenge.reset();
    Challenge::fruitChallenge.reset();
    ProgressMap::install(&map);
    scene = qvRetain(GameScene::create());
  }
  void TearDown() override {
    // Released in the reverse order of building: the HUD before the scene it was built over, and
    // the map uninstalled before the fixture that contains it is destroyed.
    qvClear(hud);
    qvClear(scene);
    ProgressMap::install(nullptr);
    GameState::instance().reset();
    qvClear(prefs);
    PlayScreensTest::TearDown();
  }
  GameHud* build() {
    // Overwrites hud without releasing the old one, so a test that builds twice must call
    // qvClear(hud) first.
    hud = qvRetain(GameHud::create()->initWith(&controller, scene));
    return hud;
  }
  // Takes the edition as an argument, so one test can build both kinds of HUD. The ownership rule
  // is the same as for build().
  GameHud* buildForEdition(bool paid) {
    hud = qvRetain(GameHud::create()->initForEdition(&controller, scene, paid));
    return hud;
  }
  void run(float seconds) {
    // Steps in frames of 1/60 s, short enough not to be skipped as a hitch. The small tolerance
    // keeps float rounding from adding a frame: 0.1 s is 6 frames and 0.25 s is 15.
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) hud->update(1.0f / 60);
  }
  static QvString* product(const char32_t* key) { return makeProductId(QvString::createWithUtf32(key, -1)); }
  static std::string text(Text* t) { return t->getString()->toStdString(); }
  static bool touchable(BaseElement* e) { return e->hasTouchMode(BaseElement::kTouchable); }

  Preferences* prefs = nullptr;
  RecordingProgressMap map;
  GameScene* scene = nullptr;
  GameHud* hud = nullptr;
  RecordingController controller;
};

TEST_F(GameHudTest, BuildsItsButtonsAndSlotsAtTheirQuads) {
  build();
  EXPECT_EQ(hud->pauseButton->buttonID, GameHud::kPause);
  EXPECT_EQ(hud->restartButton->buttonID, GameHud::kRestart);
  EXPECT_EQ(hud->giveUpButton, nullptr) << "no give-up outside a Blitz match";
  EXPECT_EQ(hud->cloverSlot, nullptr) << "free-to-play edition";
  EXPECT_FALSE(hud->pauseButton->clickSoundEnabled);
  // The expected place is read from the atlas instead of being written here, so moving the quad in
  // the art does not break the test.
  const Vector pause = getQuadCenter(makeImageId(IMAGE_HUD, 9));
  EXPECT_FLOAT_EQ(hud->pauseButton->x, pause.x);
  EXPECT_FLOAT_EQ(hud->pauseButton->y, pause.y);
  for (int32_t i = 0; i < 3; ++i) {
    // The three slots take quads 2, 3 and 4 in order.
    EXPECT_FLOAT_EQ(hud->starSlots[i]->x, getQuadCenter(makeImageId(IMAGE_HUD, 2 + i)).x);
    EXPECT_GT(hud->starSlots[i]->childrenCount(), 0) << "the slot keeps the star parts of hud.pb";
  }
  // Code that finds a power by its index depends on the order of this table: hints are entry 0 and
  // teleports entry 3.
  EXPECT_EQ(GameHud::kPowerItems[0].noStockEvent, GameHud::kHintsNoStock);
  EXPECT_EQ(std::u32string(GameHud::kPowerItems[3].key), U"teleports");
}

TEST_F(GameHudTest, ABlitzMatchHasTheGiveUpButtonAndALevelCounter) {
  Blitz::Game game;
  game.state = 1;
  game.levels.resize(5);
  // The index counts from zero, so 2 of 5 levels must read "3/5" on the counter.
  game.currentLevelIndex = 2;
  // Set before build(), because building decides between the give-up button with the level counter
  // and the usual caption.
  GameState::instance().setBlitzGame(game);
  build();
  ASSERT_NE(hud->giveUpButton, nullptr);
  EXPECT_EQ(hud->giveUpButton->buttonID, GameHud::kGiveUp);
  // The restart button still exists in a match, but with no width and no opacity, so calls on it
  // stay valid.
  EXPECT_EQ(hud->restartButton->width, 0);
  EXPECT_EQ(hud->restartButton->color.a, 0);
  EXPECT_EQ(hud->levelCaption, nullptr);
  ASSERT_NE(hud->blitzLevelCounter, nullptr);
  auto* counterText = dynamic_cast<Text*>(hud->blitzLevelCounter->getChild(1));
  ASSERT_NE(counterText, nullptr);
  EXPECT_EQ(text(counterText), "3/5");
  // Unlocking gives the pause button its full opacity back. The same treatment here would make the
  // hidden restart button appear.
  hud->setLocked(false);
  EXPECT_EQ(hud->restartButton->color.a, 0) << "unlocking leaves the hidden restart button hidden";
}

// Each HUD atlas quad has one look: the animations of hud.pb (the HUD's buttons and the power
// list) never draw the Blitz counter's plate or the pause screen's merchandise tooltip.
TEST_F(GameHudTest, TheBlitzCounterAndTheMerchTooltipShareNoQuadWithTheHudAnimations) {
  Blitz::Game game;
  game.state = 1;
  game.levels.resize(5);
  GameState::instance().setBlitzGame(game);
  build();
  ASSERT_NE(hud->blitzLevelCounter, nullptr);
  // One set for each side; the test passes when they have no quad in common.
  std::set<int32_t> animationQuads, counterQuads;
  // Every image of both is a quad of the HUD atlas (the file's images are not bound to it here).
  std::function<void(const BaseElement*, std::set<int32_t>&)> collect = [&](const BaseElement* e, std::set<int32_t>& into) {
    // The mask keeps the low 16 bits of the image id, which hold the quad's number without its
    // resource.
    if (const auto* image = dynamic_cast<const Image*>(e)) into.insert(Image::getImageIdOf(image) & 0xFFFF);
    for (int32_t i = 0; i < e->childrenCount(); ++i) collect(e->getChild(i), into);
  };
  collect(hud->blitzLevelCounter, counterQuads);
  BaseElement* animations = createElementFromResource(ELEMENT_HUD, 1);
  ASSERT_NE(animations, nullptr);
  collect(animations, animationQuads);
  // With no counter quads the loop below would check nothing and still pass.
  ASSERT_FALSE(counterQuads.empty());
  for (int32_t quad : counterQuads) EXPECT_EQ(animationQuads.count(quad), 0u) << "Blitz counter quad " << quad;
  EXPECT_EQ(animationQuads.count(PauseScreen::kMerchTooltipQuad), 0u);
}

TEST_F(GameHudTest, TheCaptionNamesTheMapsLevelNumberAndFades) {
  map.levelNumber = 27;
  build();
  auto* caption = dynamic_cast<Text*>(hud->levelCaption);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(text(caption), "Level 27");
  EXPECT_FALSE(touchable(caption));
  // The runs add up: at 0.25 s the caption is still clear, at 1.0 s it is fading in, at 1.9 s it
  // is fully shown and at 2.6 s it is gone.
  run(0.25f);
  EXPECT_NEAR(caption->color.a, 0, 1e-3);
  run(0.75f);
  EXPECT_GT(caption->color.a, 0.4f);
  run(0.9f);
  EXPECT_NEAR(caption->color.a, 1, 1e-3);
  run(0.7f);
  EXPECT_NEAR(caption->color.a, 0, 1e-3);
  map.levelNumber = 28;
  hud->reset();
  // The caption is fetched from the HUD again because the reset replaced the element that the
  // local pointer refers to.
  EXPECT_EQ(text(dynamic_cast<Text*>(hud->levelCaption)), "Level 28") << "rebuilt on every reset";
}

// The paid edition's HUD: a clover slot after the star slots that pops on a clover, a caption of
// the pack and level, and no counter group or clock in any mode; this build's is the free one.
TEST_F(GameHudTest, ThePaidEditionAddsTheCloverAndCaptionsThePackAndLevel) {
  map.levelNumber = 27;
  // Pack and level are stored from zero, so pack 1 and level 4 are captioned "2 - 5".
  ProgressPrefs::setCurrentPack(1);
  ProgressPrefs::setCurrentLevel(4);
  Challenge::levelChallenge.timer = 90;
  struct Case {
    bool paid;
    std::vector<std::string> caption;
    bool clover;
  };
  for (const Case& c : {Case{false, {"Level 27"}, false}, Case{true, {"Level", "2 - 5"}, true}}) {
    SCOPED_TRACE(c.paid);
    qvClear(hud);
    buildForEdition(c.paid);
    std::vector<std::string> lines;
    if (auto* single = dynamic_cast<Text*>(hud->levelCaption)) lines.push_back(text(single));
    // The caption is either a single text or a container with one text for each line. For a single
    // text the condition is false at once and the loop adds nothing.
    for (int32_t i = 0; !dynamic_cast<Text*>(hud->levelCaption) && i < hud->levelCaption->childrenCount(); ++i) {
      if (auto* line = dynamic_cast<Text*>(hud->levelCaption->getChild(i))) lines.push_back(text(line));
    }
    EXPECT_EQ(lines, c.caption);
    ASSERT_EQ(hud->cloverSlot != nullptr, c.clover);
    if (c.clover) {
      // Quad 5 comes directly after the star slots' quads 2 to 4.
      const Vector place = getQuadCenter(makeImageId(IMAGE_HUD, 5));
      EXPECT_FLOAT_EQ(hud->cloverSlot->x, place.x);
      EXPECT_FLOAT_EQ(hud->cloverSlot->y, place.y);
      EXPECT_GT(hud->cloverSlot->childrenCount(), 0) << "the clover parts of hud.pb";
      hud->onCloversCollectedChanged(1);
      ASSERT_NE(hud->cloverSlot->getTimeline(19), nullptr);
      EXPECT_EQ(hud->cloverSlot->getTimeline(19)->state, TIMELINE_PLAYING);
    }
    for (int32_t mode : {1, 2}) {
      Challenge::levelChallenge.timer = 90;
      GameState::instance().setMode(mode);
      hud->onModeChanged(mode);
      EXPECT_EQ(hud->counterGroup->isEnabled(), !c.paid) << "mode " << mode;
    }
    // The loop leaves mode 2 with a 90 s timer, so the free edition reports a running clock while
    // the paid one reports none.
    EXPECT_EQ(hud->updateTimer(), !c.paid);
  }
}

// Which event each press sends, under the locks, stock and selection.
TEST_F(GameHudTest, PressesRouteToTheirEvents) {
  // id is the button pressed and events is everything the controller must receive; an empty list
  // means that the press is swallowed.
  struct Case {
    const char* name;
    bool locked, storeHint;
    int32_t bombs;
    bool chosen;  // another power-up chosen, list collapsed
    int32_t id;
    std::vector<int32_t> events;
  };
  // The lock stops pause, toggle, store, hint and a power without stock, but a power in stock
  // still goes through. The store hint stops pause and the bomb and lets the store through. Once a
  // power is chosen and the list is collapsed, a press on another power cancels: teleport (7)
  // sends 15, not its no-stock event 13. The lock stops that cancel too.
  const std::vector<Case> cases = {
      {"pause", false, false, 0, false, 1, {1}},
      {"pause locked", true, false, 0, false, 1, {}},
      {"pause under store hint", false, true, 0, false, 1, {}},
      {"restart", false, false, 0, false, 2, {2}},
      {"toggle", false, false, 0, false, 0, {0}},
      {"toggle locked", true, false, 0, false, 0, {}},
      {"store", false, false, 0, false, 9, {9}},
      {"store under store hint", false, true, 0, false, 9, {9}},
      {"store locked", true, false, 0, false, 9, {}},
      {"bomb in stock", false, false, 3, false, 8, {8}},
      {"bomb in stock locked", true, false, 3, false, 8, {8}},
      {"bomb in stock under store hint", false, true, 3, false, 8, {}},
      {"bomb without stock", false, false, 0, false, 8, {14}},
      {"bomb without stock locked", true, false, 0, false, 8, {}},
      {"teleport without stock", false, false, 0, false, 7, {13}},
      {"hint without stock", false, false, 0, false, 4, {12}},
      {"hint locked", true, false, 0, false, 4, {}},
      {"chosen, collapsed: cancel", false, false, 3, true, 7, {15}},
      {"chosen, collapsed, store hint: cancel", false, true, 3, true, 7, {15}},
      {"chosen, collapsed, locked: nothing", true, false, 3, true, 7, {}},
      {"cancel", false, false, 3, true, 15, {15}},
      {"no button 16", false, false, 0, false, 16, {16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvClear(hud);
    // Written before build() so that the list starts collapsed, which the cases with a chosen
    // power rely on.
    prefs->setBool(false, PREFS_HUD_POWERLIST_EXPANDED, false);
    PurchaseHelper::setAmount(product(U"bombs"), c.bombs);
    build();
    if (c.chosen) hud->selectPower(GameHud::kBomb);
    hud->setLocked(c.locked);
    hud->setStoreHint(c.storeHint);
    // Choosing a power and setting the locks belong to the setup, so anything they sent is dropped
    // and only the press counts.
    controller.events.clear();
    hud->onButtonPressed(c.id);
    EXPECT_EQ(controller.events, c.events);
    // A cancel must also clear the selection in the list, not only report itself.
    if (c.events == std::vector<int32_t>{15}) EXPECT_FALSE(hud->powerList->selectionActive);
  }
}

TEST_F(GameHudTest, UnlimitedPacksAndAPaidHintCountAsStock) {
  // This test sets no balloon amount, so the press can count as in stock only through the active
  // pack.
  PurchaseHelper::setState(product(U"bm5"), PurchaseHelper::kActive, false);
  build();
  hud->onButtonPressed(GameHud::kBalloons);
  EXPECT_EQ(controller.events, std::vector<int32_t>{GameHud::kBalloons});
  EXPECT_TRUE(hud->powerList->selectionActive);
  EXPECT_EQ(hud->powerList->selectedId, GameHud::kBalloons);
}

TEST_F(GameHudTest, TheClockCountsDownAndPulsesOnceAtZero) {
  Challenge::levelChallenge.timer = 120;
  GameState::instance().setMode(2);
  build();
  hud->startTimer();
  EXPECT_TRUE(hud->counterGroup->visible);
  EXPECT_FALSE(hud->fruitIcon->visible);
  EXPECT_EQ(text(hud->timeText), "2:00");
  struct Step {
    float levelTime;
    const char* shown;
  };
  // The clock shows the remaining time rounded up to whole seconds: at 60.2 s there are 59.8 s
  // left, shown as 1:00, and at 119.99 s the last 0.01 s still reads 0:01. So 0:00 appears only
  // when the time is really up.
  for (const Step& s : {Step{0.5f, "2:00"}, Step{1.0f, "1:59"}, Step{60.2f, "1:00"}, Step{110.5f, "0:10"},
                        Step{119.99f, "0:01"}}) {
    scene->levelTime = s.levelTime;
    EXPECT_TRUE(hud->updateTimer());
    EXPECT_EQ(text(hud->timeText), s.shown) << s.levelTime;
  }
  // Stops whatever is playing, so that a pulse seen below must have been started by the frame at
  // 120 s.
  hud->timeText->stopAllTimelines();
  scene->levelTime = 120;
  hud->update(0.016f);
  EXPECT_EQ(text(hud->timeText), "0:00");
  EXPECT_TRUE(hud->timeText->isTimelinePlaying(GameHud::kPulse));
  hud->timeText->stopAllTimelines();
  // Five seconds past the end the remainder is -5, which must be shown as zero and must not start
  // the pulse again.
  scene->levelTime = 125;
  hud->update(0.016f);
  EXPECT_EQ(text(hud->timeText), "0:00") << "never below zero";
  EXPECT_FALSE(hud->timeText->isTimelinePlaying(GameHud::kPulse)) << "one pulse per level";

  hud->stopTimer();
  scene->levelTime = 10;
  EXPECT_FALSE(hud->updateTimer());
  EXPECT_EQ(text(hud->timeText), "0:00") << "a stopped clock is frozen";
  // Recomputes the text once from the level time, 120 - 10 = 110 s, without starting the clock
  // again.
  hud->refreshTimer();
  EXPECT_EQ(text(hud->timeText), "1:50") << "refreshed once";
  EXPECT_FALSE(hud->timeText->updateable);
}

TEST_F(GameHudTest, NoTimerNoClock) {
  // Mode 2 alone brings no clock: the reset challenge has no timer, so the counter stays hidden.
  GameState::instance().setMode(2);
  build();
  EXPECT_FALSE(hud->updateTimer());
  EXPECT_FALSE(hud->counterGroup->visible);
  // The mode is set on the play state only, so the HUD has to learn of it without being called
  // here.
  GameState::instance().setMode(0);
  EXPECT_EQ(hud->mode, 0) << "the HUD follows the play state";
}

TEST_F(GameHudTest, TheFruitCounterPulsesOnlyAtTheExactTarget) {
  Challenge::fruitChallenge.minFruits = 5;
  GameState::instance().setMode(1);
  build();
  EXPECT_TRUE(hud->fruitIcon->visible);
  EXPECT_FALSE(hud->clockIcon->visible);
  EXPECT_FLOAT_EQ(hud->counterGroup->scaleX, 1.15f);
  struct Step {
    int32_t fruits;
    const char* shown;
    bool pulse;
  };
  for (const Step& s : {Step{4, "4/5", false}, Step{5, "5/5", true}, Step{6, "6/5", false}}) {
    // Ends the pulse started at 5 fruits; otherwise it would still be playing when 6 is checked.
    hud->fruitText->stopAllTimelines();
    hud->onFruitsCollectedChanged(s.fruits);
    EXPECT_EQ(text(hud->fruitText), s.shown);
    EXPECT_EQ(hud->fruitText->isTimelinePlaying(GameHud::kPulse), s.pulse) << s.fruits;
  }
}

TEST_F(GameHudTest, BlitzFruitsAddTheMatchesAndWidenTheFrame) {
  Blitz::Game game;
  game.state = 1;
  game.levels.resize(3);
  game.me.blitzFruits = 95;
  GameState::instance().setBlitzGame(game);
  GameState::instance().setMode(1);
  build();
  struct Step {
    int32_t fruits;
    const char* shown;
    int32_t frame;
  };
  // The counter shows the match's 95 fruits plus the level's: -80 gives 15 and 7 gives 102. The
  // negative counts are just a way to reach short numbers. The frame follows the number of digits:
  // quad 6 for one, 7 for two and 8 for three.
  for (const Step& s : {Step{-95, "0", 6}, Step{-90, "5", 6}, Step{-80, "15", 7}, Step{7, "102", 8}}) {
    hud->onFruitsCollectedChanged(s.fruits);
    EXPECT_EQ(text(hud->fruitText), s.shown);
    EXPECT_FLOAT_EQ(hud->fruitHolder->width, getQuadSize(makeImageId(IMAGE_COUNTER, s.frame)).x) << s.shown;
  }
}

TEST_F(GameHudTest, StarsFillTheirSlotsAndAFourthIsIgnored) {
  build();
  for (int32_t n : {1, 2, 3}) {
    hud->onStarsCollectedChanged(n);
    // The count of stars picks the slot, so star n plays in slot n - 1.
    EXPECT_TRUE(hud->starSlots[n - 1]->isTimelinePlaying(GameHud::kStarTimeline));
  }
  for (BaseElement* slot : hud->starSlots) slot->stopAllTimelines();
  // None of these counts has a slot among the three; used as an index, each would fall outside the
  // array.
  for (int32_t n : {0, 4, 99, -1}) hud->onStarsCollectedChanged(n);
  for (BaseElement* slot : hud->starSlots) EXPECT_FALSE(slot->isTimelinePlaying(GameHud::kStarTimeline));
}

// A lone long frame (a hitch) changes nothing; a device at 15 frames a second runs the HUD on
// capped steps: its list opens and its clock counts.
TEST_F(GameHudTest, ALoneLongFrameIsSkippedButASlowDeviceRunsTheHud) {
  Challenge::levelChallenge.timer = 30;
  GameState::instance().setMode(2);
  build();
  hud->startTimer();
  // Starts the dimming, so that the long frame arrives while something is moving and a wrongly
  // applied step would show in the alpha.
  hud->highlightPowerButton(GameHud::kBalloonsHighlight, false);
  run(0.1f);
  const float dimAlpha = hud->dimOverlay->color.a;
  const float caption = hud->levelCaption->color.a;
  const int32_t state = hud->powerList->state;
  scene->levelTime = 20;
  // By the level time the clock should now read 0:10, but the skipped frame leaves it at 0:30. The
  // 0.049 s frame below is accepted and catches up, so the limit lies between the two lengths.
  hud->update(0.06f);
  EXPECT_EQ(text(hud->timeText), "0:30");
  EXPECT_EQ(hud->dimOverlay->color.a, dimAlpha);
  EXPECT_EQ(hud->levelCaption->color.a, caption);
  EXPECT_EQ(hud->powerList->state, state);
  hud->update(0.049f);
  EXPECT_EQ(text(hud->timeText), "0:10");

  qvClear(hud);
  build();
  hud->startTimer();
  ASSERT_EQ(hud->powerList->state, PowerList::kCollapsed);
  hud->powerList->expand();
  scene->levelTime = 25;
  // Each frame lasts about 0.067 s, longer than the one skipped above, but here they follow one
  // another. If every one were skipped, the list would never open and the clock would stay at
  // 0:30.
  for (int32_t frame = 0; frame < 15; ++frame) hud->update(1.0f / 15);
  EXPECT_EQ(hud->powerList->state, PowerList::kExpanded);
  EXPECT_EQ(text(hud->timeText), "0:05");
}

// Touchability of the list's buttons in each state of the list.
TEST_F(GameHudTest, TouchModesFollowTheListState) {
  build();
  PowerList* list = hud->powerList;
  struct Row {
    bool arrow, store, hints, balloons, bombs, teleports;
  };
  auto row = [&] {
    // The values must follow the order of the fields in Row, since they are filled by position.
    return Row{touchable(list->arrowButton), touchable(list->storeButton), touchable(list->hintButton),
               touchable(list->balloonButton), touchable(list->bombButton), touchable(list->teleportButton)};
  };
  // Compares button by button, so a failure names the column that differs as well as the state.
  auto expectRow = [&](const Row& want, const char* what) {
    const Row got = row();
    EXPECT_EQ(got.arrow, want.arrow) << what;
    EXPECT_EQ(got.store, want.store) << what;
    EXPECT_EQ(got.hints, want.hints) << what;
    EXPECT_EQ(got.balloons, want.balloons) << what;
    EXPECT_EQ(got.bombs, want.bombs) << what;
    EXPECT_EQ(got.teleports, want.teleports) << what;
  };
  ASSERT_EQ(list->state, PowerList::kCollapsed);
  expectRow({true, false, true, false, false, false}, "collapsed");
  list->expand();
  // Opening the list needs a frame to take effect, whereas setLocked and setStoreHint below change
  // the touch modes at once.
  hud->update(0.016f);
  expectRow({false, false, false, false, false, false}, "expanding");
  run(0.3f);
  ASSERT_EQ(list->state, PowerList::kExpanded);
  expectRow({true, true, true, true, true, true}, "expanded");
  hud->setLocked(true);
  // The power buttons stay touchable under the lock because a power in stock may still be used;
  // onButtonPressed swallows the press when there is none.
  expectRow({false, false, false, true, true, true}, "expanded, locked");
  hud->setLocked(false);
  hud->setStoreHint(true);
  expectRow({false, true, false, false, false, false}, "expanded, store hint (the finger's target)");
  hud->setStoreHint(false);
  list->collapse();
  hud->update(0.016f);
  expectRow({false, false, false, false, false, false}, "collapsing");
  run(0.3f);
  ASSERT_EQ(list->state, PowerList::kCollapsed);
  hud->selectPower(GameHud::kBalloons);
  hud->update(0.016f);
  // The powers stay touchable in the collapsed list while one is chosen, since a press on them is
  // how the choice is cancelled.
  expectRow({true, false, false, true, true, true}, "collapsed, balloons chosen");

  EXPECT_TRUE(touchable(hud->pauseButton));
  hud->setLocked(true);
  EXPECT_FALSE(touchable(hud->pauseButton));
  EXPECT_FLOAT_EQ(hud->pauseButton->color.a, 0.5f);
  hud->setLocked(false);
  EXPECT_FLOAT_EQ(hud->pauseButton->color.a, 1);
}

TEST_F(GameHudTest, TheFingerDimsAndATouchOnTheDimDismisses) {
  build();
  // The list is collapsed at this point, so the target is set before its button can be seen.
  hud->highlightPowerButton(GameHud::kStoreHighlight, true);
  EXPECT_EQ(hud->tutorialTarget, hud->powerList->storeButton);
  EXPECT_TRUE(hud->dimVisible);
  EXPECT_FALSE(touchable(hud->pauseButton)) << "only the target is touchable";
  hud->update(0.016f);
  EXPECT_EQ(hud->powerList->state, PowerList::kExpanding) << "the list opens to show the target";
  hud->highlightPowerButton(2, true);
  EXPECT_EQ(hud->tutorialTarget, hud->powerList->storeButton) << "kind 2 does nothing";

  // The handler is called directly, and its result tells whether it consumed the touch.
  BaseElement::TouchHandler& touch = hud->dimOverlay->touchHandlers[BaseElement::kTouchDown];
  EXPECT_TRUE(touch(10, 10, 0));
  // The target is dropped at the touch itself, while the dim flag stays set until the fade-out has
  // run.
  EXPECT_EQ(hud->tutorialTarget, nullptr);
  EXPECT_TRUE(hud->dimVisible) << "cleared when the fade-out ends";
  run(0.4f);
  EXPECT_FALSE(hud->dimVisible);
  EXPECT_FALSE(touch(10, 10, 0)) << "nothing to dismiss: the touch goes on";

  hud->showDim();
  EXPECT_TRUE(hud->dimVisible);
}

TEST_F(GameHudTest, TheFingerCyclesItsTargets) {
  build();
  hud->setTutorialTargets({hud->pauseButton, hud->restartButton}, false);
  EXPECT_EQ(hud->tutorialTarget, hud->pauseButton);
  Timeline* gesture = hud->tutorialFinger->getTimeline(0);
  ASSERT_NE(gesture, nullptr);
  // Reports the end of the gesture by hand instead of playing it; each end moves the finger on to
  // the next target.
  hud->timelineFinished(gesture);
  EXPECT_EQ(hud->tutorialTarget, hud->restartButton);
  hud->timelineFinished(gesture);
  EXPECT_EQ(hud->tutorialTarget, hud->pauseButton) << "wraps to the first";
}

TEST_F(GameHudTest, SetEnabledReachesButtonsAndSlotsButNotTheHudsFlags) {
  build();
  hud->setLocked(true);
  hud->setEnabled(false);
  EXPECT_FALSE(hud->pauseButton->visible);
  EXPECT_FALSE(hud->starSlots[2]->visible);
  // Hiding and showing the HUD must not release the lock, so setEnabled changes the children and
  // leaves this flag as it was.
  EXPECT_TRUE(hud->locked);
  hud->setEnabled(true);
  EXPECT_TRUE(hud->restartButton->visible);
}

}  // namespace

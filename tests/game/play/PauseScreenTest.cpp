// The pause screen over the generated bundle: its fades and the disable at their end, the column's
// layout cases by the "promo" places, the mission element's rule and its two-item cap, the order
// of ad events and delegate events for each button, and the promotion banner's column moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/play/AnimatedToggleButton.h"
#include "game/play/PauseScreen.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressMap.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/AmazonShoppingProvider.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

// Delegate events and ad events in one log, to see their order.
class RecordingController : public PauseScreenDelegate {
 public:
  // Turns the id into text so that delegate events and traced ad events can be compared as one
  // ordered list of strings; id 8 becomes "event 8".
  void onPauseScreenEvent(int32_t event) override { log.push_back("event " + std::to_string(event)); }
  std::vector<std::string> log;
};

// Fixture that builds one pause screen at a time and records what it reports. Game state,
// progress, preferences and the play mode source are shared beyond a single test, so SetUp puts
// them in a known state and TearDown puts them back.
class PauseScreenTest : public PlayScreensTest {
 protected:
  void SetUp() override {
    PlayScreensTest::SetUp();
    resources->load({IMAGE_PROMO, IMAGE_BUTTON_ROUND, IMAGE_MISSION_PAUSE, IMAGE_HUD, ELEMENT_BUTTON_ROUND});
    prefs = (new Preferences())->init();
    GameState::instance().reset();
    Challenge::levelChallenge.reset();
    ProgressMap::install(&map);
    ProgressPrefs::setCurrentPack(1);
    ProgressPrefs::setCurrentLevel(3);
    // Ad events reach the test as trace lines. The prefix test, rfind at position 0, drops other
    // trace output, which would otherwise break the exact log comparisons.
    watch = RoadTrace::watch([this](const std::string& line) {
      if (line.rfind("ad event", 0) == 0) controller.log.push_back(line);
    });
  }
  // The watch goes first because its callback writes to this fixture's controller. The play mode
  // source is replaced before the screen is released, since a test may have left a lambda that
  // refers to its own local case table, gone by now. The map is a member of the fixture, so it
  // must be uninstalled before the fixture is destroyed.
  void TearDown() override {
    RoadTrace::unwatch(watch);
    PauseScreen::playModeSource() = [] { return 1; };
    qvClear(screen);
    ProgressMap::install(nullptr);
    GameState::instance().reset();
    qvClear(prefs);
    PlayScreensTest::TearDown();
  }
  // The fixture holds its own reference, which qvClear gives back. A test that builds again must
  // clear the old screen first, as this assignment overwrites the pointer.
  PauseScreen* build() {
    screen = qvRetain(PauseScreen::create()->initWith(&controller, nullptr, [](int32_t) { return true; }));
    return screen;
  }
  // Steps the screen at 60 frames a second. The small tolerance keeps rounding in the summed time
  // from adding a frame: 0.1 seconds gives 6 updates, not 7.
  void run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) screen->update(1.0f / 60);
  }
  // Compares exactly, without a tolerance, so it holds for elements put straight on the centre of
  // a quad, not for ones still being moved by a timeline.
  static bool at(BaseElement* element, int32_t place) {
    const Vector centre = getQuadCenter(makeImageId(IMAGE_PROMO, place));
    return element->x == centre.x && element->y == centre.y;
  }

  Preferences* prefs = nullptr;
  RecordingProgressMap map;
  RecordingController controller;
  PauseScreen* screen = nullptr;
  int32_t watch = 0;
};

TEST_F(PauseScreenTest, HidingFadesOutAndDisablesAtTheEnd) {
  build();
  EXPECT_TRUE(screen->isShown()) << "shown after init; the controller hides it before play";
  screen->hide(false);
  EXPECT_FALSE(screen->isShown());
  EXPECT_TRUE(screen->visible) << "still fading";
  run(0.1f);
  EXPECT_TRUE(screen->visible);
  // Together with the run above this makes 0.25 seconds, so the fade has to end somewhere after
  // 0.1 and by 0.25.
  run(0.15f);
  EXPECT_FALSE(screen->visible);
  EXPECT_FALSE(screen->isEnabled());

  // A second hide must not start the fade again on a screen that is already disabled.
  screen->hide(false);
  EXPECT_FALSE(screen->dim->isTimelinePlaying(PauseScreen::kFadeOut)) << "hiding a hidden screen does nothing";

  screen->show(&Challenge::levelChallenge);
  EXPECT_TRUE(screen->isShown());
  EXPECT_TRUE(screen->isEnabled());
  EXPECT_TRUE(screen->dim->isTimelinePlaying(PauseScreen::kFadeIn));
  run(0.2f);
  EXPECT_NEAR(screen->dim->color.a, 0.5f, 1e-4);
  screen->hide(true);
  EXPECT_FALSE(screen->visible) << "at once";
}

TEST_F(PauseScreenTest, TheColumnTakesThePlacesOfItsCase) {
  struct Case {
    const char* name;
    bool blitz;
    int32_t playMode;
    bool nextUnlocked;
    bool nextEnabled;
    // Expected quad indices in the promo image. A next of -1 means the button is disabled and its
    // place is not checked.
    int32_t next, sound, store;
  };
  // With next enabled on the map it takes 21, and sound and store shift from 18 and 17 to 20 and
  // 19. Play mode 2 enables next even though the map reports it locked. In Blitz next takes 15,
  // the place restart has otherwise, so the lower buttons stay at 18 and 17.
  const std::vector<Case> cases = {
      {"next locked", false, 1, false, false, -1, 18, 17},
      {"next unlocked", false, 1, true, true, 21, 20, 19},
      {"play mode 2", false, 2, false, true, 21, 20, 19},
      {"blitz", true, 1, false, true, 15, 18, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvClear(screen);
    GameState::instance().reset();
    if (c.blitz) {
      Blitz::Game game;
      game.state = 1;
      GameState::instance().setBlitzGame(game);
    }
    // Mode and unlock flag are set before build and show, so the layout is worked out from this
    // case's values and not the previous one's.
    PauseScreen::playModeSource() = [&c] { return c.playMode; };
    map.nextNodeUnlocked = c.nextUnlocked;
    build();
    screen->show(&Challenge::levelChallenge);
    EXPECT_EQ(screen->nextButton->isEnabled(), c.nextEnabled);
    if (c.next >= 0) {
      EXPECT_TRUE(at(screen->nextButton, c.next));
    }
    EXPECT_TRUE(at(screen->soundToggle, c.sound));
    EXPECT_TRUE(at(screen->storeButton, c.store));
    EXPECT_TRUE(at(screen->offerButton, 14));
    EXPECT_TRUE(at(screen->resumeButton, 16));
    EXPECT_EQ(screen->restartButton == nullptr, c.blitz) << "no restart in a Blitz match";
    if (!c.blitz) {
      EXPECT_TRUE(at(screen->restartButton, 15));
    }
    EXPECT_FLOAT_EQ(screen->storeButton->scaleX, 0.8f);
  }
}

TEST_F(PauseScreenTest, TheMissionShowsWhenTheChallengeHasConditions) {
  struct Case {
    const char* name;
    int32_t pack, level, playMode;
    int32_t conditions;  // 0 none, else the number of conditions set
    // Each item adds two children beside the board, so three conditions capped at two items give 1
    // + 2 * 2 = 5 children.
    int32_t items;       // -1: no mission element
  };
  // The second and third rows share pack 0 and level 3: play mode 1 suppresses the mission despite
  // two conditions, while play mode 2 shows it with one.
  const std::vector<Case> cases = {
      {"no conditions", 1, 3, 1, 0, -1},
      {"first levels on the map", 0, 3, 1, 2, -1},
      {"first levels outside the map", 0, 3, 2, 1, 1},
      {"one condition", 1, 3, 1, 1, 1},
      {"three conditions show two", 1, 3, 1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvClear(screen);
    ProgressPrefs::setCurrentPack(c.pack);
    ProgressPrefs::setCurrentLevel(c.level);
    PauseScreen::playModeSource() = [&c] { return c.playMode; };
    Challenge challenge;
    // The thresholds add up: a count of 3 sets score, ropes and timer together.
    if (c.conditions >= 1) challenge.minScore = 1000;
    if (c.conditions >= 2) challenge.maxRopes = 3;
    if (c.conditions >= 3) challenge.timer = 60;
    build();
    screen->show(&challenge);
    screen->show(&challenge);
    if (c.items < 0) {
      EXPECT_EQ(screen->missionElement, nullptr);
      continue;
    }
    ASSERT_NE(screen->missionElement, nullptr);
    EXPECT_EQ(screen->missionElement->parent, screen->column);
    // Counts how often the column holds the current element; a repeated show must not add it
    // twice.
    int32_t missions = 0;
    for (int32_t i = 0; i < screen->column->childrenCount(); ++i) {
      missions += screen->column->getChild(i) == screen->missionElement;
    }
    EXPECT_EQ(missions, 1) << "a second show replaces the element";
    // The board, the items, and one bubble image per item.
    EXPECT_EQ(screen->missionElement->childrenCount(), 1 + 2 * c.items);
    EXPECT_FLOAT_EQ(screen->missionElement->scaleX, 0.8f);
    // Drops the ad events logged by the two shows, leaving just the touch's own event to compare.
    controller.log.clear();
    EXPECT_TRUE(screen->missionElement->touchHandlers[BaseElement::kTouchDown](0, 0, 0));
    EXPECT_EQ(controller.log, std::vector<std::string>{"event 8"});
  }
}

TEST_F(PauseScreenTest, AdEventsComeBeforeTheLeavingButtons) {
  build();
  screen->show(&Challenge::levelChallenge);
  // Showing the screen logs its own ad event and sends the delegate nothing.
  EXPECT_EQ(controller.log, std::vector<std::string>{"ad event 25"});
  struct Case {
    int32_t id;
    std::vector<std::string> log;
  };
  // Ids 0, 2 and 6 log ad event 26 before the delegate hears of the press; 1, 5 and 7 reach the
  // delegate alone.
  for (const Case& c : {Case{0, {"ad event 26", "event 0"}}, Case{2, {"ad event 26", "event 2"}},
                        Case{6, {"ad event 26", "event 6"}}, Case{1, {"event 1"}}, Case{5, {"event 5"}},
                        Case{7, {"event 7"}}}) {
    controller.log.clear();
    screen->onButtonPressed(c.id);
    EXPECT_EQ(controller.log, c.log) << c.id;
  }
}

TEST_F(PauseScreenTest, ABlitzTutorialDisablesTheOfferOnlyWhenPending) {
  Blitz::Game game;
  game.state = 1;
  GameState::instance().setBlitzGame(game);
  build();
  // In a Blitz match show is given no challenge and has to cope with null.
  screen->show(nullptr);
  EXPECT_TRUE(screen->offerButton->isEnabled()) << "the Blitz tutorial is never pending in this build";
  EXPECT_EQ(screen->missionElement, nullptr) << "no mission in a Blitz match";
}

TEST_F(PauseScreenTest, ThePromoBannerMovesTheColumn) {
  build();
  screen->showPromoBanner();
  EXPECT_TRUE(screen->promoRequested);
  EXPECT_EQ(screen->promoBanner, nullptr);
  EXPECT_TRUE(screen->column->isTimelinePlaying(PauseScreen::kColumnBannerClosed)) << "no banner: the column settles";
  run(0.5f);
  // The resting height comes from the art: the column moves up by the vertical distance between
  // places 13 and 14.
  const float y0 = getRelativeQuadOffset(makeImageId(IMAGE_PROMO, 13), makeImageId(IMAGE_PROMO, 14)).y;
  EXPECT_NEAR(screen->column->y, -y0, 1e-3);

  // The banner callbacks are called directly, as no banner exists here. Opening sets the
  // preference and moves the column to -12; closing clears the preference and stops the opening
  // timeline.
  screen->onPromoBannerOpened();
  EXPECT_TRUE(screen->column->isTimelinePlaying(PauseScreen::kColumnBannerOpened));
  EXPECT_TRUE(prefs->getBool(PREFS_OPEN_PROMOBANNER));
  run(0.5f);
  EXPECT_NEAR(screen->column->y, -12, 1e-3);
  screen->onPromoBannerClosed();
  EXPECT_FALSE(screen->column->isTimelinePlaying(PauseScreen::kColumnBannerOpened));
  EXPECT_FALSE(prefs->getBool(PREFS_OPEN_PROMOBANNER));
}

// The merchandise tooltip beside the store button follows the offer frame by frame: it shows the
// frame the provider has products and the state is 1, and goes the frame the store's dismissal
// sets 2, while the screen stays open.
TEST_F(PauseScreenTest, TheMerchandiseTooltipFollowsTheOfferFrameByFrame) {
  build();
  ASSERT_NE(screen->merchTooltip, nullptr);
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  // A single update is enough, because the tooltip's state is checked again on each frame.
  run(1.0f / 60);
  EXPECT_FALSE(screen->merchTooltip->isEnabled()) << "no offer";
  amazon_shopping::ProductInfo plush;
  plush.asin = "P1";
  provider->setProducts({plush});
  prefs->setInt(1, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, false);
  run(1.0f / 60);
  EXPECT_TRUE(screen->merchTooltip->isEnabled());
  provider->hideTooltip();
  run(1.0f / 60);
  EXPECT_FALSE(screen->merchTooltip->isEnabled());
  // Setting the state back to 1 brings the tooltip back, so a dismissal lives in the preference
  // and not in the tooltip.
  prefs->setInt(1, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, false);
  run(1.0f / 60);
  EXPECT_TRUE(screen->merchTooltip->isEnabled());
  // The state is still 1 here, so this shows that losing the products hides the tooltip by itself.
  provider->setProducts({});
  run(1.0f / 60);
  EXPECT_FALSE(screen->merchTooltip->isEnabled()) << "the products gone";
}

}  // namespace

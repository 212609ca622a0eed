// The calendar played frame by frame on the bundle's element files: the day cards appear one
// after another before today lights up, their markers follow the day's state (past, today, to
// come), today's claim plays its marker's claim and returns it to its start, the big prize's
// reward waits for its card to open, every card plays its final moment at the end, and a
// power-up waits for the power list to open before it flies to its button.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/menus/daily/BonusNotice.h"
#include "game/menus/daily/DSFSupport.h"
#include "game/menus/daily/DailySpinFtp.h"
#include "game/play/PowerList.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "game/resources/ScreenResourceLists.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/menus/EconomyPopupsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class DailyCalendarFramesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ScreenSizeMgr& screenSize = ScreenSizeMgr::instance();
    screenSize.setDesignSize(640, 960);
    screenSize.setScreenSize(640, 960);
    screenSize.setScaleMode(ScreenSizeMgr::kFit);
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
  }
  void TearDown() override {
    qvClear(screen);
    QvAutoreleasePool::drainAndRelease();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    resources.reset();
    EngineTest::TearDown();
  }
  // The calendar's art; its element file only when asked.
  void load(bool withCardsFile = true) {
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    // Atlases first: an element file takes its images' textures when it is read.
    std::vector<int32_t> ids = {STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_DAILY_SPIN_F2P, IMAGE_DAILY_SPIN_F2P_BGR,
                                IMAGE_STORE_F2P, IMAGE_CUSTOMIZE_MARKERS, IMAGE_HUD, IMAGE_BUTTON_LONG,
                                ELEMENT_BUTTON_LONG, ELEMENT_NUMBERS_F2P, ELEMENT_CANDY_GIFT_F2P, ELEMENT_HUD};
    if (withCardsFile) ids.push_back(ELEMENT_DAILY_SPIN_F2P);
    resources->load(ids, true);
  }
  DailySpinFtp* open(int32_t day) {
    if (!resources) load();
    const std::vector<Rewards::Result> rewards = {
        {Rewards::kGold, 50, ""}, {Rewards::kBomb, 2, ""}, {Rewards::kGold, 100, ""}, {Rewards::kBalloons, 3, ""},
        {Rewards::kTeleport, 4, ""}};
    qvClear(screen);
    screen = DailySpinFtp::create()->initWithDay(day, rewards, [this](const Rewards::Result&, bool) { ++landed; },
                                                  [this] { ++done; });
    screen->retain();
    return screen;
  }
  void step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      screen->update(kFrame);
      QvAutoreleasePool::drainAndRelease();
    }
  }
  static bool playing(FlashAnimation* element, int32_t index) {
    Timeline* timeline = element ? element->getTimeline(index) : nullptr;
    return timeline && timeline->state == TIMELINE_PLAYING;
  }
  static bool shown(BaseElement* element) { return element && element->visible; }
  // The alpha of the marker's pose: faded for a past day.
  static float markerAlpha(FlashAnimation* marker) {
    return marker && marker->childrenCount() == 1 ? marker->getChild(0)->color.a : -1;
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
  Preferences* prefs = nullptr;
  DailySpinFtp* screen = nullptr;  // retained
  int landed = 0, done = 0;
};

TEST_F(DailyCalendarFramesTest, TheCardsAppearOneAfterAnotherThenTodayLightsUp) {
  PlayedSounds sounds;
  QvF::installSoundService(&sounds);
  open(2);
  std::vector<int> appearedAt(5, -1), markersAt(5, -1);
  int litAt = -1;
  for (int frame = 0; frame < 120 && litAt < 0; ++frame) {
    step();
    for (int32_t d = 0; d < 5; ++d) {
      if (appearedAt[d] < 0 && shown(screen->cell(d)->animationElement())) appearedAt[d] = frame;
      if (markersAt[d] < 0 && shown(screen->cell(d)->dayMarker())) markersAt[d] = frame;
    }
    if (screen->isClaimable()) litAt = frame;
  }
  ASSERT_GE(litAt, 0);
  EXPECT_EQ(appearedAt[0], 0) << "the first card starts at the first frame";
  for (int32_t d = 1; d < 5; ++d) {
    SCOPED_TRACE(d);
    // Each card waits for the one before it to have played its whole appearance (0.16 s).
    EXPECT_GE(appearedAt[d] - appearedAt[d - 1], 8);
    if (d < 4) EXPECT_GT(markersAt[d], appearedAt[d]) << "the marker shows once its card is there";
  }
  EXPECT_GT(litAt, appearedAt[4]);
  QvF::installSoundService(nullptr);
  EXPECT_EQ(sounds.played, std::vector<int32_t>{362}) << "today lights up with its sound, once";
  EXPECT_EQ(screen->cell(4)->dayMarker(), nullptr) << "the big prize has no marker";
}

TEST_F(DailyCalendarFramesTest, TheMarkersFollowTheDaysState) {
  open(2);
  for (int i = 0; i < 120 && !screen->isClaimable(); ++i) step();
  ASSERT_TRUE(screen->isClaimable());
  // Past days stand faded in their past pose and show their check.
  for (int32_t d : {0, 1}) {
    SCOPED_TRACE(d);
    DSFSupport* cell = screen->cell(d);
    EXPECT_FLOAT_EQ(markerAlpha(cell->dayMarker()), 0.6f);
    EXPECT_FLOAT_EQ(markerAlpha(cell->giftMarker()), 0.6f);
    EXPECT_TRUE(shown(cell->collectedCheck()));
    EXPECT_FLOAT_EQ(cell->amountText()->color.b, 1.0f) << "the light amount of another day";
  }
  // Days to come wait in their first pose, without a check.
  for (int32_t d : {3}) {  // day 4, the big prize, has no marker
    DSFSupport* cell = screen->cell(d);
    EXPECT_FLOAT_EQ(markerAlpha(cell->dayMarker()), 1.0f);
    EXPECT_FLOAT_EQ(markerAlpha(cell->giftMarker()), 1.0f);
    EXPECT_EQ(cell->collectedCheck(), nullptr);
  }
  // Today: lit, then looping; its amount dark blue and its icon in the gift marker.
  DSFSupport* today = screen->cell(2);
  EXPECT_TRUE(playing(today->dayMarker(), 7));
  EXPECT_TRUE(playing(today->giftMarker(), 8));
  EXPECT_NEAR(today->amountText()->color.b, 120 / 255.0f, 1e-3);
  ASSERT_NE(today->rewardIcon(), nullptr);
  EXPECT_EQ(today->rewardIcon()->parent->name->toStdString(), "_gift_icons_position");
  step(30);
  EXPECT_TRUE(playing(today->dayMarker(), 9));
  EXPECT_TRUE(playing(today->giftMarker(), 10));
  step(120);
  EXPECT_TRUE(playing(today->dayMarker(), 9)) << "the loop goes on";
  EXPECT_EQ(today->dayMarker()->getTimeline(9)->loopType, LOOP_REPLAY);
}

TEST_F(DailyCalendarFramesTest, TodaysClaimPlaysThenTheCardsEnd) {
  open(2);
  for (int i = 0; i < 120 && !screen->isClaimable(); ++i) step();
  screen->onButtonPressed(DailySpinFtp::kClaimButton);
  DSFSupport* today = screen->cell(2);
  EXPECT_TRUE(today->isClaimed());
  EXPECT_TRUE(playing(today->animationElement(), 2));
  EXPECT_TRUE(playing(today->dayMarker(), 11));
  EXPECT_TRUE(screen->isFlying()) << "a small day's reward flies with its card's claim";
  step(30);
  EXPECT_FALSE(playing(today->dayMarker(), 11));
  EXPECT_FALSE(playing(today->dayMarker(), 9)) << "back at the start of its first pose";
  for (FlashAnimation* marker : {today->dayMarker(), today->giftMarker()}) {
    EXPECT_FLOAT_EQ(markerAlpha(marker), 1.0f);
    EXPECT_FLOAT_EQ(marker->getChild(0)->scaleX, 1.0f);
  }
  for (int i = 0; i < 600 && !done; ++i) step();
  ASSERT_EQ(done, 1);
  for (int32_t d = 0; d < 5; ++d) {
    SCOPED_TRACE(d);
    EXPECT_TRUE(playing(screen->cell(d)->animationElement(), d == 4 ? 25 : 4));
    EXPECT_FALSE(shown(screen->cell(d)->dayMarker()));
  }
}

TEST_F(DailyCalendarFramesTest, TheBigPrizeFliesOnlyOnceItsCardHasOpened) {
  open(4);
  for (int i = 0; i < 120 && !screen->isClaimable(); ++i) step();
  EXPECT_TRUE(playing(screen->cell(4)->animationElement(), 22)) << "lit";
  screen->onButtonPressed(DailySpinFtp::kClaimButton);
  EXPECT_TRUE(playing(screen->cell(4)->animationElement(), 24));
  EXPECT_FALSE(screen->isFlying());
  int opened = 0;
  while (opened < 60 && !screen->isFlying()) {
    step();
    ++opened;
  }
  ASSERT_TRUE(screen->isFlying());
  EXPECT_GE(opened, 30) << "the card shakes and opens for about half a second";
  for (int i = 0; i < 600 && !done; ++i) step();
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(done, 1);
}

// Without the element file the cards still go through their moments, so the calendar never
// waits for a card that cannot play.
TEST_F(DailyCalendarFramesTest, CardsWithoutTheirElementFileStillLetTheCalendarEnd) {
  load(false);
  open(1);
  step();
  EXPECT_TRUE(screen->isClaimable());
  screen->onButtonPressed(DailySpinFtp::kClaimButton);
  for (int i = 0; i < 600 && !done; ++i) step();
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(done, 1);
}

// A power-up day shows the power list open; closed by the player before the claim, the list
// opens again first and the bomb flies only once it stands open, then homes in on its button.
TEST_F(DailyCalendarFramesTest, APowerUpWaitsForTheListToOpenThenFliesToItsButton) {
  open(1);
  PowerList* list = screen->powerList();
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 120 && !screen->isClaimable(); ++i) step();
  ASSERT_EQ(list->state, PowerList::kExpanded);
  screen->onButtonPressed(PowerList::kToggleId);
  for (int i = 0; i < 120 && list->state != PowerList::kCollapsed; ++i) step();
  ASSERT_EQ(list->state, PowerList::kCollapsed);
  screen->onButtonPressed(DailySpinFtp::kClaimButton);
  EXPECT_EQ(list->state, PowerList::kExpanding);
  EXPECT_FALSE(screen->isFlying());
  for (int i = 0; i < 120 && list->state == PowerList::kExpanding; ++i) {
    step();
    if (list->state == PowerList::kExpanding) EXPECT_FALSE(screen->isFlying()) << "waits while the list slides";
  }
  ASSERT_EQ(list->state, PowerList::kExpanded);
  step();
  ASSERT_TRUE(screen->isFlying());
  screen->onButtonPressed(PowerList::kToggleId);
  EXPECT_EQ(list->state, PowerList::kExpanded) << "the list no longer moves once claimed";
  const BaseElement* bomb = list->getButton(PowerList::kBombsId);
  const auto fromBomb = [&] {
    return std::hypot(screen->fly()->x - (bomb->drawX - screen->drawX + bomb->width / 2),
                      screen->fly()->y - (bomb->drawY - screen->drawY + bomb->height / 2));
  };
  const double atStart = fromBomb();
  step(static_cast<int>(DailySpinFtp::kFlySeconds / kFrame) - 2);
  ASSERT_TRUE(screen->isFlying());
  EXPECT_LT(fromBomb(), atStart * 0.15) << "nearly on the bomb button";
  for (int i = 0; i < 600 && !done; ++i) step();
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(done, 1);
}

// A worn skin's bonus: its notice comes in (a tap meanwhile is not for it), then waits for a tap
// or five seconds; as it goes the bonus flies and lands, and the calendar ends.
TEST_F(DailyCalendarFramesTest, TheBonusNoticeWaitsForItsPanelThenATapOrFiveSeconds) {
  load();
  PurchaseHelper::setState(makeProductId(U"candyskin5"_qs), PurchaseHelper::kActive, false);
  for (const bool tap : {true, false}) {
    SCOPED_TRACE(tap ? "tapped away" : "left alone");
    landed = done = 0;
    open(1);
    for (int i = 0; i < 120 && !screen->isClaimable(); ++i) step();
    screen->onButtonPressed(DailySpinFtp::kClaimButton);
    for (int i = 0; i < 120 && !screen->isNoticeShown(); ++i) step();
    ASSERT_TRUE(screen->isNoticeShown());
    EXPECT_EQ(landed, 1);
    screen->onTouchDown(320, 480, 0);
    EXPECT_TRUE(screen->isNoticeShown()) << "a tap while the panel comes in";
    for (int i = 0; i < 60 && !screen->isNoticeWaiting(); ++i) step();
    ASSERT_TRUE(screen->isNoticeWaiting());
    if (tap) {
      screen->onTouchDown(320, 480, 0);
    } else {
      step(static_cast<int>(BonusNotice::kWaitSeconds / kFrame) - 3);
      EXPECT_TRUE(screen->isNoticeShown()) << "still within its five seconds";
      step(4);
    }
    EXPECT_FALSE(screen->isNoticeShown());
    EXPECT_TRUE(screen->isFlying()) << "the bonus flies as the notice goes";
    for (int i = 0; i < 600 && !done; ++i) step();
    EXPECT_EQ(landed, 2);
    EXPECT_EQ(done, 1);
  }
}

// The calendar's resource list reads each atlas before the element files that draw from it: the
// notice's panel and the big prize's present have their pictures.
TEST_F(DailyCalendarFramesTest, TheCalendarsListReadsItsAtlasesBeforeTheFilesThatDrawFromThem) {
  resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
  const std::vector<int32_t>& list = ScreenResourceLists::dailySpin();
  ASSERT_EQ(list.back(), -1);
  resources->load(std::vector<int32_t>(list.begin(), list.end() - 1), true);
  struct Case {
    int32_t file;
    std::vector<int32_t> timelines;
    const char* picture;
  };
  const Case cases[] = {{BonusNotice::kElements, {0, 1}, "panel"}, {DSFSupport::kElements, {21}, "big_present"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    FlashAnimation* element = createFilteredElement(c.file, false, c.timelines);
    ASSERT_NE(element, nullptr);
    auto* picture = dynamic_cast<Image*>(element->getChildWithName(QvString::createWithUtf8(c.picture, -1)));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->texture, nullptr);
  }
}

// A coin day without a bonus skin has nothing to put into the power list: it shows none.
TEST_F(DailyCalendarFramesTest, ACoinDayShowsNoPowerList) {
  EXPECT_EQ(open(2)->powerList(), nullptr);
  EXPECT_NE(open(3)->powerList(), nullptr) << "balloons";
}

}  // namespace

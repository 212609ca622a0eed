// The daily gift calendar's claim, from the screen's opening to its closing: the day shown and the
// next one, the cycle's rewards kept across runs, the grant committed at the landing, the worn
// skin's bonus and the back key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/menus/daily/DailySpinFtp.h"
#include "game/menus/daily/DailySpinFtpController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/View.h"
#include "tests/game/GameTestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr float kFrame = 1.0f / 60;

class DailyGiftTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
  }
  void TearDown() override {
    closeParent();
    GameTest::TearDown();
  }
  void closeParent() {
    qvClear(parent);
    controller = nullptr;
  }
  // The calendar as a child screen of a bare parent, shown at once.
  void open() {
    closeParent();
    parent = View::create();
    parent->retain();
    controller = DailySpinFtpController::create();
    controller->initWithParent(parent);
    parent->addChildView(controller);
    parent->showChildViewObject(controller);
  }
  void step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      parent->update(kFrame);
      QvAutoreleasePool::drainAndRelease();
    }
  }
  bool calendarUp() const { return parent && parent->getActiveChildView() == controller; }
  // Frames until the claim button can be pressed, then the press.
  void claim() {
    for (int i = 0; i < 120 && !controller->screen->isClaimable(); ++i) step();
    ASSERT_TRUE(controller->screen->isClaimable());
    controller->screen->onButtonPressed(DailySpinFtp::kClaimButton);
  }
  // Frames until the trace holds the line (at most ten seconds).
  bool stepUntilTraced(const std::string& line) {
    for (int i = 0; i < 600; ++i) {
      if (traced(line)) return true;
      step();
    }
    return traced(line);
  }
  bool stepUntilClosed() {
    for (int i = 0; i < 900 && calendarUp(); ++i) step();
    return !calendarUp();
  }
  bool traced(const std::string& line) const { return std::find(trace.begin(), trace.end(), line) != trace.end(); }
  void storeDay(int32_t day) const { prefs()->setInt(day, DailySpinFtpConfig::dayKey(), true); }
  int32_t storedDay() const { return prefs()->getInt(DailySpinFtpConfig::dayKey()); }
  static void wear(const char* skin) {
    PurchaseHelper::setState(makeProductId(QvString::createWithUtf8(skin, -1)), PurchaseHelper::kActive, false);
  }
  // As a process killed now and started again: nothing more is saved.
  void restart() {
    closeParent();
    quit();
    forgetRunState();
    launch();
  }

  View* parent = nullptr;
  DailySpinFtpController* controller = nullptr;
};

TEST_F(DailyGiftTest, EachClaimMovesTheCalendarOneDayOn) {
  struct Case {
    const char* name;
    int32_t stored;  // -100: none stored
    int32_t periodsPassed;
    int32_t shown;
    int32_t next;
  };
  const Case cases[] = {
      {"the first calendar", -100, 0, 0, 1},  {"the big prize", 4, 1, 4, 0},
      {"a missed day restarts", 3, 2, 0, 1},  {"a day of the cycle", 2, 1, 2, 3},
      {"a damaged day past the end", 7, 1, 0, 1}, {"a negative day", -3, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    if (c.stored == -100) {
      prefs()->removeKey(DailySpinFtpConfig::dayKey(), true);
    } else {
      storeDay(c.stored);
    }
    DailySpinFtpConfig::instance()->periodsPassed = c.periodsPassed;
    open();
    EXPECT_TRUE(DailySpinFtpConfig::instance()->locked) << "replies wait while the calendar is up";
    EXPECT_TRUE(traced("daily gift day " + std::to_string(c.shown) + " shown"));
    claim();
    ASSERT_TRUE(stepUntilClosed());
    EXPECT_TRUE(traced("daily gift day -> " + std::to_string(c.next)));
    EXPECT_EQ(storedDay(), c.next);
    EXPECT_FALSE(DailySpinFtpConfig::instance()->locked);
  }
}

TEST_F(DailyGiftTest, TheCycleIsRolledOnItsFirstDayAndKeptAcrossRuns) {
  DailySpinFtpConfig::instance()->dayItems.clear();
  for (int32_t day = 0; day < 4; ++day) {
    DailySpinFtpConfig::instance()->dayItems.emplace(day, DailySpinFtpConfig::DayItem{Rewards::kHint, 1, 9, 1});
  }
  open();
  std::vector<Rewards::Result> rolled;
  for (int32_t day = 0; day < 5; ++day) rolled.push_back(Rewards::loadPending(DailySpinFtpController::pendingKey(day)));
  EXPECT_EQ(rolled[0].type, Rewards::kHint);
  EXPECT_NE(rolled[4].type, Rewards::kNone) << "the big prize is rolled with the others";
  claim();
  ASSERT_TRUE(stepUntilClosed());
  restart();
  DailySpinFtpConfig::instance()->dayItems.clear();  // a new roll would draw nothing
  open();
  EXPECT_TRUE(traced("daily gift day 1 shown"));
  claim();
  ASSERT_TRUE(stepUntilClosed());
  EXPECT_TRUE(traced("daily gift collected 5 " + std::to_string(rolled[1].amount)));
  for (int32_t day = 0; day < 5; ++day) {
    EXPECT_EQ(Rewards::loadPending(DailySpinFtpController::pendingKey(day)).amount, rolled[day].amount) << day;
  }
}

// A kill right after the reward landed: the coins, the day and the ticket were saved together, so
// the next run neither loses the reward nor offers the same day again.
TEST_F(DailyGiftTest, TheLandingSavesTheRewardTheDayAndTheTicketTogether) {
  DailySpinFtpConfig::instance()->onServerConfigReceived(nullptr);
  DailySpinFtpConfig::instance()->timeTicket = "T1";
  const int32_t coins = QvCoinsHelper::getCoins();
  open();
  claim();
  ASSERT_TRUE(stepUntilTraced("daily gift collected 1 50"));
  EXPECT_TRUE(calendarUp()) << "the coins still count";
  restart();
  EXPECT_EQ(QvCoinsHelper::getCoins(), coins + 50);
  EXPECT_EQ(storedDay(), 1);
  ASSERT_NE(prefs()->getString(DailySpinFtpConfig::ticketKey()), nullptr);
  EXPECT_EQ(prefs()->getString(DailySpinFtpConfig::ticketKey())->toStdString(), "T1");
}

TEST_F(DailyGiftTest, AWornSkinAddsItsBonusAfterItsNotice) {
  struct Case {
    const char* name;
    int32_t day;  // default days: 1 two bombs, 2 a hundred coins
    bool tap;
    std::string firstGrant;
  };
  const Case cases[] = {
      {"a bomb day, the notice tapped away", 1, true, "daily gift collected 4 2"},
      // Nothing else moves on a coin day: the notice's own end starts the bonus.
      {"a coin day, the notice left alone", 2, false, "daily gift collected 1 100"},
  };
  wear("candyskin5");
  DailySpinFtpConfig::instance()->onServerConfigReceived(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    storeDay(0);
    open();  // rolls the cycle
    closeParent();
    storeDay(c.day);
    const int32_t bombs = PurchaseHelper::getAmount(makeProductId(U"bombs"_qs));
    open();
    claim();
    ASSERT_TRUE(stepUntilTraced(c.firstGrant));
    EXPECT_TRUE(traced("daily gift collected 4 1")) << "the bonus is granted with the day";
    EXPECT_EQ(PurchaseHelper::getAmount(makeProductId(U"bombs"_qs)), bombs + 1 + (c.day == 1 ? 2 : 0));
    step();
    ASSERT_TRUE(controller->screen->isNoticeShown());
    // A tap while the notice comes in is not yet for it.
    for (int i = 0; i < 60 && !controller->screen->isNoticeWaiting(); ++i) step();
    ASSERT_TRUE(controller->screen->isNoticeWaiting());
    if (c.tap) {
      controller->screen->onTouchDown(320, 480, 0);
      EXPECT_FALSE(controller->screen->isNoticeShown());
    }
    ASSERT_TRUE(stepUntilClosed());
    EXPECT_EQ(storedDay(), c.day + 1);
  }
}

// A day's reward rises from its card and only heads for its counter in the second half of its
// flight; the big prize stays where it was won.
TEST_F(DailyGiftTest, TheFlyHomesInOnItsCounterInItsSecondHalf) {
  struct Case {
    const char* name;
    int32_t day;  // default days: 2 a hundred coins, 4 the big prize
    bool stays;
  };
  DailySpinFtpConfig::instance()->onServerConfigReceived(nullptr);
  for (const Case& c : {Case{"coins", 2, false}, Case{"the big prize", 4, true}}) {
    SCOPED_TRACE(c.name);
    storeDay(0);
    open();  // rolls the cycle
    closeParent();
    storeDay(c.day);
    open();
    claim();
    ASSERT_TRUE(controller->screen->isFlying());
    const float startX = controller->screen->fly()->x, startY = controller->screen->fly()->y;
    const int32_t half = static_cast<int32_t>(DailySpinFtp::kFlySeconds / kFrame / 2);
    step(half - 2);
    ASSERT_TRUE(controller->screen->isFlying());
    EXPECT_FLOAT_EQ(controller->screen->fly()->x, startX) << "no homing in the first half";
    EXPECT_LE(controller->screen->fly()->y, startY);
    step(half - 2);
    ASSERT_TRUE(controller->screen->isFlying());
    if (c.stays) {
      EXPECT_FLOAT_EQ(controller->screen->fly()->x, startX);
      EXPECT_FLOAT_EQ(controller->screen->fly()->y, startY);
    } else {
      // Nearly at the coin counter in the top right corner.
      EXPECT_GT(controller->screen->fly()->x, startX + 200);
      EXPECT_LT(controller->screen->fly()->y, 160);
    }
    ASSERT_TRUE(stepUntilClosed());
  }
}

TEST_F(DailyGiftTest, TheBackKeyNeverLeavesTheCalendar) {
  open();
  EXPECT_TRUE(parent->processButtonDown(QV_BASE_BUTTON_BACK));
  step(30);
  EXPECT_TRUE(calendarUp());
  EXPECT_THAT(trace, Not(Contains("daily gift day -> 1")));
}

}  // namespace

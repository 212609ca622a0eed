// The status bar and its indicators on the generated bundle: the rolling digits of the coin
// counter, pending coins, the energy gauge's percent and masks, and the bar's buttons.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/play/AnimatedMoney.h"
#include "game/play/StatusBar.h"
#include "game/play/StatusIndicators.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/FontGeneric.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/TiledImages.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

// Compares the label's plain text, so that a test can state the expected string without going
// through QvString.
std::string text(const Text* t) { return t->getString()->toStdString(); }

// Each test starts with a pool of 30 and energy of 30, that is, with a full gauge, unless it sets
// other values before it builds its indicator.
class StatusBarTest : public PlayScreensTest {
 protected:
  void SetUp() override {
    PlayScreensTest::SetUp();
    resources->load({FONT_BIG, ELEMENT_NUMBERS_F2P, ELEMENT_MAP_COMMON_ANIMATION, IMAGE_MAP_COMMON,
                     IMAGE_STORE_F2P_RIBBONS});
    setPool(30);
    setEnergy(30);
  }
  // The setters of Preferences take the value first and the key second; with two integers swapped
  // the mistake would be easy to miss.
  static void setPool(int32_t pool) { Preferences::sharedInstance->setInt(pool, ENERGY_MAX_POOL, false); }
  static void setEnergy(int32_t energy) { Preferences::sharedInstance->setInt(energy, ENERGY_CURRENT, false); }
  // The starting text is in place at once and no count runs. The tests also use a second label
  // made this way to measure the natural width of a target text.
  static AnimatedMoney* money(const char* start) {
    AnimatedMoney* m = AnimatedMoney::create();
    m->initWithFontId(FONT_BIG, QvString::createWithStdString(start));
    return m;
  }
  // Runs the count to its end; the positions in the order they rolled.
  static std::vector<int32_t> rollToEnd(AnimatedMoney* m) {
    // The position is noted before each update, so the first rolling digit is recorded before any
    // time passes, and frames spent on the same digit give one entry. The limit of 200 frames,
    // about 6.7 s at 30 frames a second, turns a count that never ends into a failed expectation
    // instead of a hang.
    std::vector<int32_t> rolled;
    for (int32_t frame = 0; frame < 200 && m->isCounting(); ++frame) {
      if (rolled.empty() || rolled.back() != m->rollingPosition()) rolled.push_back(m->rollingPosition());
      m->update(1.0f / 30);
    }
    return rolled;
  }
};

TEST_F(StatusBarTest, DigitsRollLeftToRightWhenRisingAndRightToLeftWhenFalling) {
  struct Case {
    const char* from;
    const char* to;
    std::vector<int32_t> rolled;
  };
  // Positions are counted from the left, and digits that stay the same are skipped. From 1250 to
  // 1300 only positions 1 and 2 differ (2 to 3, 5 to 0), so a rise rolls 1 then 2 and a fall rolls
  // 2 then 1. From 99 to 100 the text gains a third position, which rolls as well.
  const Case cases[] = {
      {"99", "100", {0, 1, 2}},
      {"100", "99", {2, 1, 0}},
      {"1250", "1300", {1, 2}},
      {"1300", "1250", {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    AnimatedMoney* m = money(c.from);
    m->setText(QvString::createWithStdString(c.to), -1);
    ASSERT_TRUE(m->isCounting());
    EXPECT_EQ(rollToEnd(m), c.rolled);
    EXPECT_FALSE(m->isCounting());
    EXPECT_EQ(text(m), c.to);
    // Back to the text's natural width once the count ends.
    EXPECT_FLOAT_EQ(m->width, money(c.to)->width);
  }
}

TEST_F(StatusBarTest, TheDigitUnderTheRollIsHiddenAndTheBoxKeepsTheWiderWidth) {
  AnimatedMoney* m = money("99");
  // Measured on a label at rest, since the label under test is about to count.
  const float wide = money("100")->width;
  m->setText(U"100"_qs, -1);
  EXPECT_EQ(m->rollingPosition(), 0);
  ASSERT_NE(m->rollingElement(), nullptr);
  EXPECT_EQ(m->rollingElement()->parent, m);
  // The 9 that is rolling stays in the text in a colour of zero alpha, so it still takes up its
  // place while the rolling element is drawn there. The second tag brings back the visible colour
  // for the digits after it.
  EXPECT_EQ(m->markedUpString->toStdString(), "[#00000000]9[#FFFFFF]9");
  EXPECT_GE(m->width, wide - 0.5f);
}

TEST_F(StatusBarTest, ASecondChangeMidCountShowsTheFirstTargetAndCountsFromIt) {
  AnimatedMoney* m = money("5");
  m->setText(U"25"_qs, -1);
  // A single frame leaves the count under way; the assertion below makes sure that the next change
  // really falls into the middle of it.
  m->update(1.0f / 30);
  ASSERT_TRUE(m->isCounting());
  m->setText(U"35"_qs, -1);
  EXPECT_EQ(text(m), "25");  // the first target at once
  // The target is already the second number although the label still reads 25, so code that needs
  // the final amount must ask for the target and not for the text.
  EXPECT_EQ(m->targetValue(), 35);
  // Counting from "25": only the first digit differs.
  EXPECT_EQ(m->rollingPosition(), 0);
  // Had the count gone on from "5", a second position would still be waiting. Between "25" and
  // "35" the one digit that differs is rolling already, so nothing is left in the queue.
  EXPECT_TRUE(m->pendingPositions().empty());
  rollToEnd(m);
  EXPECT_EQ(text(m), "35");
}

TEST_F(StatusBarTest, WithoutAnimationAndOnBeingShownTheTextJumps) {
  AnimatedMoney* m = money("10");
  m->setText(U"2000"_qs, -1);
  // Being shown ends the running count on its target, without a single update.
  m->onViewShown();
  EXPECT_FALSE(m->isCounting());
  EXPECT_EQ(text(m), "2000");
  m->setText(U"2001"_qs, -1);
  // The count to 2001 has just begun here, so this call has to drop its rolling element as well as
  // replace the text.
  m->setTextWithoutAnimation(U"7"_qs, -1);
  EXPECT_FALSE(m->isCounting());
  EXPECT_EQ(m->rollingElement(), nullptr);
  EXPECT_EQ(text(m), "7");
  // The same number written otherwise is set at once.
  m->setText(U"07"_qs, -1);
  // Both "7" and "07" have the value 7, so there is nothing to count, yet the label must still
  // take over the new spelling.
  EXPECT_FALSE(m->isCounting());
  EXPECT_EQ(text(m), "07");
}

TEST_F(StatusBarTest, PendingCoinsAreHeldBackAndFlushedAndAZeroOnlyClears) {
  CoinsIndicator* coins = CoinsIndicator::create()->initWithBidDelegate(-1, nullptr);
  coins->text->setTextWithoutAnimation(U"100"_qs, -1);
  // The pending coins are taken off the amount shown: 100 less 30 gives 70. Flushing then counts
  // back up from 70 to 100.
  coins->setPendingCoins(30);
  EXPECT_EQ(text(coins->text), "70");
  EXPECT_EQ(coins->pending, 30);
  coins->flushPendingCoins();
  EXPECT_EQ(coins->pending, 0);
  // Flushing clears the pending amount at once, while the text reaches 100 only when the count has
  // run.
  EXPECT_EQ(coins->text->targetValue(), 100);
  rollToEnd(coins->text);
  EXPECT_EQ(text(coins->text), "100");

  // Set directly, so the label still reads 100. The call with 0 must then clear the 12 without
  // adding it to the text, taking it off or laying the indicator out again.
  coins->pending = 12;
  const float width = coins->width;
  coins->setPendingCoins(0);
  EXPECT_EQ(coins->pending, 0);
  EXPECT_EQ(text(coins->text), "100");
  EXPECT_EQ(coins->width, width);
  coins->flushPendingCoins();  // nothing pending: nothing counts
  EXPECT_FALSE(coins->text->isCounting());
}

TEST_F(StatusBarTest, TheGaugeShowsTheNextWholeTenthOfThePool) {
  struct Case {
    int32_t energy;
    int32_t pool;
    float percent;
  };
  // The share is rounded up to the next ten: 1 of 30 is 3.3 percent and shows 10, 4 of 30 is 13.3
  // and shows 20, 29 of 30 is 96.7 and shows 100. An exact tenth such as 3 of 30 stays at 10.
  const Case cases[] = {
      {0, 30, 0}, {1, 30, 10}, {3, 30, 10}, {4, 30, 20}, {15, 30, 50}, {29, 30, 100}, {30, 30, 100},
      // A pool of 0 or less (not the unlimited -1) would divide by zero: full.
      {5, 0, 100}, {5, -4, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.energy) + " of " + std::to_string(c.pool));
    // The gauge function takes just the energy and reads the pool from the preferences, so the
    // pool has to be set first.
    setPool(c.pool);
    EXPECT_FLOAT_EQ(EnergyIndicator::fillPercentFor(c.energy), c.percent);
  }
}

TEST_F(StatusBarTest, TheGaugeMasksAndComparisonFollowThePercent) {
  struct Case {
    float percent;
    uint32_t comparison;
    float first, second;
    bool glow;
  };
  // One percent is 3.6 degrees. Below 50 the first mask turns, so 49 gives 176.4, and the second
  // rests at 0. From 50 on the comparison flips, the first mask rests and the second carries the
  // whole angle: 75 gives 270. At 100 both rest and the glow replaces the base.
  const Case cases[] = {
      {0, GL_NOTEQUAL, 0, 0, false},   {10, GL_NOTEQUAL, 36, 0, false}, {49, GL_NOTEQUAL, 176.4f, 0, false},
      {50, GL_EQUAL, 0, 180, false},   {75, GL_EQUAL, 0, 270, false},   {100, GL_EQUAL, 0, 0, true},
  };
  auto* gauge = EnergyIndicator::Indicator::create()->initWith(makeImageId(IMAGE_MAP_COMMON, 11),
                                                               makeImageId(IMAGE_MAP_COMMON, 10),
                                                               makeImageId(IMAGE_MAP_COMMON, 12));
  // One gauge goes through all the rows in turn, so a mask or a visibility left over from the row
  // before would show up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    gauge->setPercent(c.percent);
    EXPECT_EQ(gauge->comparison, c.comparison);
    EXPECT_NEAR(gauge->firstMask->rotation, c.first, 1e-3);
    EXPECT_NEAR(gauge->secondMask->rotation, c.second, 1e-3);
    EXPECT_EQ(gauge->glow->visible, c.glow);
    EXPECT_EQ(gauge->base->visible, !c.glow);
  }
}

TEST_F(StatusBarTest, UnlimitedEnergyShowsInfinityAndAFullGauge) {
  setPool(-1);
  // The pool must already be -1 here, because the indicator takes its text and its fill from the
  // preferences while it is being built.
  EnergyIndicator* energy = EnergyIndicator::create()->initWith(-1, nullptr);
  EXPECT_EQ(energy->text->getString()->toStdWString(), U"\u221E");
  EXPECT_FLOAT_EQ(energy->fillPercent, 100);
  EXPECT_TRUE(energy->gauge->glow->visible);
  EXPECT_FALSE(energy->gauge->base->visible);
  setPool(30);
  // One call brings both the text and the gauge up to date with the new pool: 15 of 30 is 50
  // percent.
  energy->energyChanged(15);
  EXPECT_EQ(text(energy->text), "15");
  EXPECT_FLOAT_EQ(energy->fillPercent, 50);
  // The width follows the text, with 37 units of fixed spacing on top, and is cut to a whole
  // number.
  EXPECT_FLOAT_EQ(energy->width, std::trunc(energy->gauge->width + energy->text->width + 15 + 10 + 12));
}

// Notes each call together with whether the indicator handed over is the bar's own, so one list
// checks the order, the number and the arguments of the calls.
class Recorder : public StatusBarDelegate {
 public:
  void onCoinsPressed(StatusBar* bar, CoinsIndicator* coins) override {
    calls.push_back(std::string("coins ") + (coins == bar->getCoinsIndicator() ? "same" : "other"));
  }
  void onEnergyPressed(StatusBar* bar, EnergyIndicator* energy) override {
    calls.push_back(std::string("energy ") + (energy == bar->getEnergyIndicator() ? "same" : "other"));
  }
  std::vector<std::string> calls;
};

TEST_F(StatusBarTest, OnTheMapTheIndicatorsAreButtonsReportingToTheDelegate) {
  Recorder recorder;
  StatusBar* bar = StatusBar::create()->initWith(StatusBar::kMap, &recorder);
  ASSERT_NE(bar->coins->ribbon, nullptr);
  EXPECT_TRUE(bar->energy->ribbon->isEnabled());
  ASSERT_NE(bar->middle, nullptr);
  // Button 0 stands for the coins and 1 for the energy; 2 and -1 belong to no indicator and must
  // not reach the delegate.
  for (int32_t id : {0, 1, 2, -1}) bar->onButtonPressed(id);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"coins same", "energy same"}));
  // The middle indicator stays centred between the two as their widths change.
  bar->coins->width += 40;
  // An update of zero seconds is enough to lay the bar out again; no animation moves on.
  bar->update(0);
  const float left = bar->coins->x + bar->coins->width;
  const float right = bar->width - bar->energy->width;
  EXPECT_FLOAT_EQ(bar->middle->x - left, right - (bar->middle->x + bar->middle->width));
  bar->delegate = nullptr;
  // Without a delegate a press is ignored, so the list keeps its two entries.
  bar->onButtonPressed(0);
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(StatusBarTest, OtherModesHaveNoButtonsAndOnlyBlitzCountsWins) {
  for (int32_t mode : {StatusBar::kResult, StatusBar::kStore, StatusBar::kBlitz}) {
    SCOPED_TRACE(mode);
    StatusBar* bar = StatusBar::create()->initWith(mode, nullptr);
    // The two indicators differ here: outside the map the coins have no ribbon at all, while the
    // energy keeps one that is disabled. Code that reaches for the coins' ribbon has to check for
    // null.
    EXPECT_EQ(bar->coins->ribbon, nullptr);
    EXPECT_FALSE(bar->energy->ribbon->isEnabled());
    EXPECT_EQ(bar->middle != nullptr, mode == StatusBar::kBlitz);
  }
  // Stored before the bar is built, since the indicator reads the number of wins on creation.
  Preferences::sharedInstance->setInt(4, PREFS_BLITZ_TIMES_WON, false);
  StatusBar* blitz = StatusBar::create()->initWith(StatusBar::kBlitz, nullptr);
  auto* wins = dynamic_cast<BlitzTimesWonIndicator*>(blitz->middle);
  ASSERT_NE(wins, nullptr);
  EXPECT_EQ(text(wins->text), "4");
  BlitzHelper::setTimesWon(5);  // the tutorial not shown yet: unchanged
  EXPECT_EQ(text(wins->text), "4");
  Preferences::sharedInstance->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  // The indicator already on the bar takes the new number straight from the helper, without an
  // update of the bar, once the tutorial flag is set.
  BlitzHelper::setTimesWon(6);
  EXPECT_EQ(text(wins->text), "6");
}

}  // namespace

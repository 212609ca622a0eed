// Countdown labels on the engine's virtual clock: the time text, ticking by frame time, the
// resynchronisation after the background, and the end reported once.
#include <gtest/gtest.h>

#include <string>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/ui/TimerElement.h"
#include "tests/qvframework/text/TextTestSupport.h"

namespace {

constexpr int32_t kFontId = 7;
// A whole number of seconds, so the cast to int64_t in the range test loses nothing.
constexpr double kStart = 1700000000;

class CountingTimerDelegate : public TimerElementDelegate {
 public:
  void timerFinished(TimerElement*) override { ++finished; }
  int finished = 0;
};

// Pins the virtual clock before a test creates its first timer and returns to the real clock
// afterwards, so that no virtual time reaches later tests. The timers made by timer() share one
// delegate, so its count covers the whole test.
class TimerElementTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    QvF::Clock::setVirtual(kStart);
    installResource(kFontId, createFixedWidthFont(0, 0, 10, nullptr, U"0123456789:Endsi"));
  }
  void TearDown() override {
    QvF::Clock::setReal();
    TextTest::TearDown();
  }
  TimerElement* timer(int32_t seconds) {
    // The timer comes back autoreleased: it lives until the pool is drained, and a test that needs
    // it longer must retain it.
    return TimerElement::create()->initWithDuration(&delegate, kFontId, seconds);
  }
  static std::string shown(const TimerElement* t) { return utf8(t->getString()); }

  CountingTimerDelegate delegate;
};

TEST_F(TimerElementTest, ShowsHoursMinutesAndSecondsThroughItsFormat) {
  struct Case {
    int32_t seconds;
    const char32_t* format;
    const char* expected;
  };
  // 3725 s is 1 x 3600 + 2 x 60 + 5, and 360000 s is 100 hours, which shows that the hours grow
  // past two digits instead of wrapping.
  const Case cases[] = {
      {3725, nullptr, "01:02:05"},
      {360000, nullptr, "100:00:00"},
      {59, U"Ends in %1", "Ends in 00:00:59"},
      {0, nullptr, "000:00:00"},  // nothing left at the start: the placeholder stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TimerElement* t = timer(c.seconds);
    if (c.format) t->setFormat(QvString::createWithUtf32(c.format, -1));
    EXPECT_EQ(shown(t), c.expected);
  }
}

TEST_F(TimerElementTest, ALongFrameTakesOffWholeSecondsAndKeepsTheRest) {
  TimerElement* t = timer(10);
  // The accumulator runs down from 1 and takes a second off each time it falls below 0: 1 - 2.5 =
  // -1.5, and two seconds added back leave 0.5.
  TimerElement::updateAll(2.5f);
  EXPECT_EQ(t->secondsLeftValue, 8);
  EXPECT_FLOAT_EQ(t->accumulator, 0.5f);
  EXPECT_EQ(shown(t), "00:00:08");
  TimerElement::updateAll(0.4f);
  EXPECT_EQ(t->secondsLeftValue, 8);
  // 0.5 - 0.4 left 0.1, so this step goes below 0 and costs the next second.
  TimerElement::updateAll(0.2f);
  EXPECT_EQ(t->secondsLeftValue, 7);
}

TEST_F(TimerElementTest, TheEndIsReportedOnceWhileItKeepsTicking) {
  TimerElement* t = timer(2);
  // The first step only brings the accumulator to 0, which is not yet below it; the next two count
  // 2 down to 0, and the last two must neither go lower nor report again.
  for (int i = 0; i < 5; ++i) TimerElement::updateAll(1);
  EXPECT_EQ(t->secondsLeftValue, 0);
  EXPECT_EQ(shown(t), "00:00:00");
  EXPECT_EQ(delegate.finished, 1);
}

TEST_F(TimerElementTest, AnEndPassedInTheBackgroundIsReportedOnceAcrossTheReturn) {
  TimerElement* t = timer(60);
  QvF::Clock::advance(600);  // ten minutes away
  TimerElement::refreshAll();
  // -1 is the value for a time outside the timer's range; the label still shows zeros for it.
  EXPECT_EQ(t->secondsLeftValue, -1);
  EXPECT_EQ(shown(t), "00:00:00") << "never a negative count";
  EXPECT_EQ(delegate.finished, 1);
  // Two seconds of frames: ticking moves the count from -1 to 0, and that must not pass for a
  // second end.
  for (int i = 0; i < 120; ++i) TimerElement::updateAll(1.0f / 60);
  EXPECT_EQ(t->secondsLeftValue, 0);
  EXPECT_EQ(delegate.finished, 1);
  TimerElement::refreshAll();
  EXPECT_EQ(delegate.finished, 1);
}

TEST_F(TimerElementTest, TheReturnResynchronisesWithTheClock) {
  TimerElement* t = timer(3600);
  TimerElement::updateAll(10);  // the first second is counted once the accumulator passes below 0
  EXPECT_EQ(t->secondsLeftValue, 3591);
  // Frame time does not move the virtual clock, so the resynchronised count is 3600 - 610 = 2990
  // and the ten ticked seconds are not taken off twice.
  QvF::Clock::advance(610);
  TimerElement::refreshAll();
  EXPECT_EQ(t->secondsLeftValue, 2990);
  EXPECT_EQ(shown(t), "00:49:50");
  EXPECT_EQ(delegate.finished, 0);
}

TEST_F(TimerElementTest, TheFirstFrameAfterTheReturnResynchronisesInsteadOfTicking) {
  TimerElement* t = timer(3600);
  TimerElement::runFrame(1.5f);
  EXPECT_EQ(t->secondsLeftValue, 3599);
  QvF::Clock::advance(600);
  TimerElement::applicationResumed();
  EXPECT_EQ(t->secondsLeftValue, 3000);
  // The frame after the suspension: a clamped step that would otherwise take a second off.
  TimerElement::runFrame(0.1f);
  EXPECT_EQ(t->secondsLeftValue, 3000);
  // Had the 0.1 s been counted, the accumulator would be 0.4; the unchanged 0.5 shows that the
  // frame's time was dropped.
  EXPECT_FLOAT_EQ(t->accumulator, 0.5f);
  TimerElement::runFrame(0.6f);
  EXPECT_EQ(t->secondsLeftValue, 2999);
}

TEST_F(TimerElementTest, ATimerOutsideItsRangeFinishesAtItsFirstWholeSecond) {
  const int64_t now = static_cast<int64_t>(kStart);
  EXPECT_FALSE(TimerElement::isWithinTimeRange(now + 100, now + 200));
  EXPECT_TRUE(TimerElement::isWithinTimeRange(now - 1, now + 1));
  EXPECT_EQ(TimerElement::secondsLeft(now + 100, now + 200), -1);
  // The range has not begun yet, so the timer starts from -1 and keeps its placeholder text.
  TimerElement* t = TimerElement::create()->initWithTimeRange(&delegate, kFontId, now + 100, now + 200);
  EXPECT_EQ(shown(t), "000:00:00");
  TimerElement::updateAll(0.5f);
  EXPECT_EQ(delegate.finished, 0);
  // 0.5 + 0.6 passes the first whole second, and only then is the end reported.
  TimerElement::updateAll(0.6f);
  EXPECT_EQ(t->secondsLeftValue, 0);
  EXPECT_EQ(delegate.finished, 1);
  TimerElement::updateAll(3);
  EXPECT_EQ(delegate.finished, 1);
}

TEST_F(TimerElementTest, ATimerLeavesTheRegistryWhenItDies) {
  // Compared with the count found here, so that timers registered elsewhere do not matter.
  const int32_t before = TimerElement::registeredCount();
  timer(30);
  EXPECT_EQ(TimerElement::registeredCount(), before + 1);
  // Draining the pool destroys the timer, so the registry cannot be holding a reference of its
  // own; an entry left behind would be visited by the updateAll below after its timer is gone.
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(TimerElement::registeredCount(), before);
  TimerElement::updateAll(5);  // nothing left to reach
}

}  // namespace

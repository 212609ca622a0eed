/*
 * Checks the code that acts on time or once per frame: the timer queue and its block timers,
 * delayed calls, the once-a-minute update round, moving averages, week numbers and detached
 * threads. Tests of the queue and the minute round move a virtual clock by hand, while delayed
 * calls count down by the time passed to update, and the averages take one sample per update. The
 * clock, the shared timer queue and the TZ variable belong to the whole process, so a test that
 * changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <future>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/UserDefaults.h"
#include "qvframework/core/AverageSpeedCalculator.h"
#include "qvframework/core/BlockTimer.h"
#include "qvframework/core/DelayedDispatcher.h"
#include "qvframework/core/PeriodicalUpdateDispatcher.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/Threads.h"
#include "qvframework/core/TimerQueue.h"
#include "tests/support/TestSupport.h"

namespace {

// Every test runs on a virtual clock that only moves when told.
class ClockTest : public EngineTest {
 protected:
  // The clock turns virtual after the base set-up and real again before the base tear-down. A
  // clock left virtual would stand still for the tests that follow in the same process.
  void SetUp() override {
    EngineTest::SetUp();
    QvF::Clock::setVirtual(1'000'000.0);
  }
  void TearDown() override {
    QvF::Clock::setReal();
    EngineTest::TearDown();
  }
  double now() const { return QvF::Clock::now(); }
  // One main-loop iteration after the clock moved on.
  void advance(QvF::TimerQueue& queue, double seconds) {
    // The clock has to move first: runDue compares the due times with the time it is handed.
    QvF::Clock::advance(seconds);
    queue.runDue(now());
  }
};

using TimerQueueTest = ClockTest;

TEST_F(TimerQueueTest, OneShotAndRepeatingTimersRunWhenDue) {
  QvF::TimerQueue queue;
  std::vector<std::string> log;
  // The one-shot is due at 1.0, the repeating timer at 0.4, 0.8 and 1.2, so at 1.05 just the
  // one-shot is new.
  const auto once = queue.schedule(1.0, false, [&] { log.push_back("once"); });
  queue.schedule(0.4, true, [&] { log.push_back("repeat"); });
  EXPECT_EQ(queue.nextDueTime(), now() + 0.4);

  advance(queue, 0.3);
  EXPECT_TRUE(log.empty());
  advance(queue, 0.1);  // 0.4
  EXPECT_EQ(log, (std::vector<std::string>{"repeat"}));
  advance(queue, 0.4);  // 0.8
  advance(queue, 0.25);  // 1.05
  EXPECT_EQ(log, (std::vector<std::string>{"repeat", "repeat", "once"}));
  EXPECT_FALSE(queue.isScheduled(once));
  EXPECT_EQ(queue.size(), 1u);
  // The clock now stands at 11.05. The 25 periods from 1.2 to 10.8 passed in one step, and the
  // repeating timer still runs once.
  advance(queue, 10.0);
  EXPECT_EQ(log, (std::vector<std::string>{"repeat", "repeat", "once", "repeat"}));
}

TEST_F(TimerQueueTest, ARepeatingTimerThatMissedPeriodsRunsOnceAndKeepsItsBeat) {
  QvF::TimerQueue queue;
  int runs = 0;
  const double start = now();
  queue.schedule(2.0, true, [&] { ++runs; });
  advance(queue, 9.0);  // periods at 2, 4, 6 and 8 were missed
  EXPECT_EQ(runs, 1);
  // The next run is the next multiple of the interval from the start, 10, and not 2 seconds after
  // the late run, which would be 11.
  EXPECT_EQ(queue.nextDueTime(), start + 10.0);
  advance(queue, 1.0);
  EXPECT_EQ(runs, 2);
}

TEST_F(TimerQueueTest, TimersRunEarliestFirstAndTiesInSchedulingOrder) {
  QvF::TimerQueue queue;
  std::string order;
  // Scheduled as b, a, c but due at 0.5, 0.2, 0.5: a comes first by time, then b before c by order
  // of scheduling.
  queue.schedule(0.5, false, [&] { order += "b"; });
  queue.schedule(0.2, false, [&] { order += "a"; });
  queue.schedule(0.5, false, [&] { order += "c"; });
  advance(queue, 1.0);
  EXPECT_EQ(order, "abc");
}

TEST_F(TimerQueueTest, ActionsMayScheduleAndCancelTimers) {
  QvF::TimerQueue queue;
  std::string order;
  // The ids are declared ahead of the timers because the actions capture them by reference; their
  // values are filled in before the first run.
  QvF::TimerQueue::TimerId later = 0;
  QvF::TimerQueue::TimerId self = 0;
  // This action runs first and cancels a timer that is already due in the same pass, so the queue
  // has to look at cancellations just before a call and not when the pass begins.
  queue.schedule(0.1, false, [&] {
    order += "a";
    queue.cancel(later);                                        // due in this same run
    queue.schedule(0.0, false, [&] { order += "n"; });         // waits for the next run
    queue.runDue(now());                                        // nested: ignored
  });
  later = queue.schedule(0.2, false, [&] { order += "x"; });
  self = queue.schedule(0.3, true, [&] {
    order += "s";
    queue.cancel(self);  // a repeating timer stopping itself from inside its action
  });
  advance(queue, 1.0);
  EXPECT_EQ(order, "as");
  // The interval of 0 counts as 0.0001 seconds, so the clock has to move a little before n is due.
  advance(queue, 0.001);
  EXPECT_EQ(order, "asn");
  EXPECT_EQ(queue.size(), 0u);
  // An empty queue answers infinity, so it is later than any real time it is compared with.
  EXPECT_EQ(queue.nextDueTime(), std::numeric_limits<double>::infinity());
}

TEST_F(TimerQueueTest, ZeroNegativeAndNotANumberIntervalsCountAsATenthOfAMillisecond) {
  QvF::TimerQueue queue;
  int runs = 0;
  // NaN fails every ordered comparison, so a check like interval < minimum would let it through;
  // it needs to fall to the minimum as well.
  for (double interval : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    queue.schedule(interval, true, [&] { ++runs; });
  }
  EXPECT_EQ(queue.nextDueTime(), now() + 0.0001);
  // The earliest due time is 0.0001 ahead of now, so a pass at the unchanged time runs nothing.
  queue.runDue(now());
  EXPECT_EQ(runs, 0);
  advance(queue, 1.0);  // each runs once per loop iteration, however many periods passed
  EXPECT_EQ(runs, 3);
}

using BlockTimerTest = ClockTest;

TEST_F(BlockTimerTest, RepeatingTimerRunsUntilInvalidated) {
  // Block timers go on the shared queue, so a test has to leave it empty or its timers would run
  // in a later one.
  QvF::TimerQueue& queue = QvF::TimerQueue::instance();
  int runs = 0;
  BlockTimer* seen = nullptr;
  BlockTimer* timer = BlockTimer::timerWithTimeInterval(15.0, [&](BlockTimer* t) { ++runs, seen = t; }, true);
  EXPECT_TRUE(timer->isValid());
  EXPECT_EQ(timer->count, 2);  // the caller's and the queue's
  advance(queue, 15.0);
  advance(queue, 15.0);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(seen, timer);
  // Invalidating takes the timer off the queue and drops the queue's reference, which leaves the
  // caller's; the caller still has to release it.
  timer->invalidate();
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(timer->count, 1);
  advance(queue, 15.0);
  EXPECT_EQ(runs, 2);
  timer->release();
  EXPECT_EQ(queue.size(), 0u);
}

TEST_F(BlockTimerTest, OneShotTimerFiresOnceAndLetsGo) {
  QvF::TimerQueue& queue = QvF::TimerQueue::instance();
  int runs = 0;
  BlockTimer* timer = BlockTimer::timerWithTimeInterval(1.0, [&](BlockTimer*) { ++runs; }, false);
  advance(queue, 1.0);
  advance(queue, 1.0);
  EXPECT_EQ(runs, 1);
  // After its run a one-shot is in the same state as after invalidate, so the owner has just its
  // own reference to give back.
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(timer->count, 1);
  timer->release();
}

TEST_F(BlockTimerTest, BlockMayStopAndReleaseItsOwnTimer) {
  QvF::TimerQueue& queue = QvF::TimerQueue::instance();
  int runs = 0;
  // The block gives up the caller's reference during the first run, so timer must not be used
  // after the first advance. The queue's own hold has to last until the block has returned, as the
  // block and its captures are still in use.
  BlockTimer* timer = BlockTimer::timerWithTimeInterval(
      0.5,
      [&](BlockTimer* t) {
        ++runs;
        t->invalidate();
        t->release();  // the owner's reference: the timer dies once the block returns
      },
      true);
  (void)timer;
  advance(queue, 0.5);
  advance(queue, 0.5);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(queue.size(), 0u);
}

// Records the calls a dispatcher makes.
class Recorder : public QvObject {
 public:
  // Dispatchers take a plain function and a target, hence a static method that casts the target
  // back. The log is written before onCall, so a call made from inside onCall shows up after the
  // one that caused it.
  static void call(QvObject* target, QvObject* parameter) {
    auto* recorder = static_cast<Recorder*>(target);
    recorder->log += parameter ? static_cast<QvString*>(parameter)->toStdString() : std::string("-");
    if (recorder->onCall) recorder->onCall(parameter);
  }
  // A second function with the same signature, used to show that a cancel also compares the
  // callback and not just target and parameter.
  static void other(QvObject* target, QvObject*) { static_cast<Recorder*>(target)->log += "o"; }

  std::string log;
  std::function<void(QvObject*)> onCall;
};

// Runs a dispatcher against one recorder. names holds a to d, so call(2, 0.5f) adds a c to the log
// once half a second has been passed to update.
class DelayedDispatcherTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dispatcher = (new DelayedDispatcher())->init();
    recorder = new Recorder();
    // The strings are kept for the whole test because callbacks and cancels are matched by these
    // very objects.
    for (const char* name : {"a", "b", "c", "d"}) names.emplace_back(QvString::createWithStdString(name));
  }
  void TearDown() override {
    qvClear(dispatcher);
    qvClear(recorder);
    names.clear();
    EngineTest::TearDown();
  }
  void call(int name, float delay) { dispatcher->callObject(recorder, Recorder::call, names[name], delay); }

  DelayedDispatcher* dispatcher = nullptr;
  Recorder* recorder = nullptr;
  std::vector<QvRef<QvString>> names;
};

TEST_F(DelayedDispatcherTest, CallsRunOnceTheirDelayRunsOut) {
  call(0, 0.0f);
  call(1, 0.5f);
  call(2, 0.5f);
  dispatcher->update(0.0f);  // a zero delay runs on the next update, whatever dt is
  EXPECT_EQ(recorder->log, "a");
  // Two steps of 0.25 take 0.5 down to exactly zero in binary, so the outcome does not hang on
  // rounding.
  dispatcher->update(0.25f);
  EXPECT_EQ(recorder->log, "a");
  dispatcher->update(0.25f);  // both reach zero together: queue order
  EXPECT_EQ(recorder->log, "abc");
  EXPECT_EQ(dispatcher->pendingCount(), 0);
}

TEST_F(DelayedDispatcherTest, CancellingDropsCalls) {
  call(0, 0.1f);
  call(1, 0.1f);
  call(0, 0.1f);
  // The queue holds a, b, a; dropping the first a leaves b, a, which is why the log reads ba and
  // not ab.
  dispatcher->cancelDispatch(recorder, Recorder::call, names[0]);  // the first match only
  dispatcher->cancelDispatch(recorder, Recorder::other, names[1]);  // no match
  EXPECT_EQ(dispatcher->pendingCount(), 2);
  dispatcher->update(1.0f);
  EXPECT_EQ(recorder->log, "ba");

  call(0, 0.1f);
  dispatcher->cancelAllDispatches();
  call(1, 0.1f);  // queued after the cancel, in the same frame: dropped too
  dispatcher->update(1.0f);
  EXPECT_EQ(recorder->log, "ba");
  EXPECT_EQ(dispatcher->pendingCount(), 0);
}

TEST_F(DelayedDispatcherTest, CallsQueuedByACallbackWaitForTheNextUpdate) {
  recorder->onCall = [&](QvObject* parameter) {
    if (parameter == names[0]) call(3, 0.0f);
  };
  call(0, 0.0f);
  // The 5 seconds belong to the calls that were waiting when update began. d is queued during the
  // round, so it neither runs now nor has its delay reduced.
  dispatcher->update(5.0f);
  EXPECT_EQ(recorder->log, "a");
  dispatcher->update(0.0f);
  EXPECT_EQ(recorder->log, "ad");
}

TEST_F(DelayedDispatcherTest, ACallbackCancellingOtherCallsLeavesTheRestIntact) {
  call(0, 5.0f);  // not due
  call(1, 0.1f);
  call(2, 0.1f);
  call(3, 0.1f);
  // b's callback takes away one entry before its own place and one after it. A walk by index that
  // ignored the shift would pass over d, and one over a copied list would still call c.
  recorder->onCall = [&](QvObject* parameter) {
    if (parameter != names[1]) return;
    dispatcher->cancelDispatch(recorder, Recorder::call, names[0]);  // before it in the queue
    dispatcher->cancelDispatch(recorder, Recorder::call, names[2]);  // after it, due this update
  };
  dispatcher->update(1.0f);
  EXPECT_EQ(recorder->log, "bd");
  EXPECT_EQ(dispatcher->pendingCount(), 0);
  // Ten seconds would be enough for a's delay of 5, so its absence shows that the cancel held.
  dispatcher->update(10.0f);
  EXPECT_EQ(recorder->log, "bd");
}

TEST_F(DelayedDispatcherTest, ACallbackMayReleaseTheDispatcher) {
  call(0, 0.1f);
  call(1, 0.1f);
  recorder->onCall = [&](QvObject*) { qvClear(dispatcher); };  // its owner goes away
  // The callback clears the fixture's pointer, so the test calls through a copy. The owner's
  // reference goes during the first call, and b still has to run: update must keep the dispatcher
  // alive until the round is over.
  DelayedDispatcher* running = dispatcher;
  running->update(1.0f);
  EXPECT_EQ(recorder->log, "ab");
}

TEST_F(DelayedDispatcherTest, DispatchWithoutTargetOrCallbackDoesNothing) {
  Dispatch* record = Dispatch::create();
  EXPECT_EQ(record->delay, 0.0f);
  record->initWithTarget(nullptr, Recorder::call, names[0], 0)->dispatch();
  record->initWithTarget(recorder, nullptr, names[0], 0)->dispatch();
  EXPECT_EQ(recorder->log, "");
  // A null parameter is allowed: the callback runs and logs a dash. Without a target or a callback
  // nothing is called.
  record->initWithTarget(recorder, Recorder::call, nullptr, 0)->dispatch();
  EXPECT_EQ(recorder->log, "-");
}

class CountingDelegate : public PeriodicalUpdateDispatcherDelegate {
 public:
  // The count goes up before onCall, so a nested round would be counted too.
  void periodicalUpdate() override {
    ++calls;
    if (onCall) onCall();
  }
  int calls = 0;
  std::function<void()> onCall;
};

// Two delegates that stand for the same thing.
class NamedDelegate : public CountingDelegate {
 public:
  explicit NamedDelegate(int id) : id(id) {}
  // The cast gives null for another type, so a named delegate equals just those with the same id,
  // even when they are different objects.
  bool isEqual(const QvObject* other) const override {
    auto* named = dynamic_cast<const NamedDelegate*>(other);
    return named && named->id == id;
  }
  int id;
};

// Holds a dispatcher, two counting delegates and the preferences where the dispatcher leaves the
// time of its last round.
class PeriodicalUpdateDispatcherTest : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    // The dispatcher is not handed these preferences, yet its time stamp appears in them. They are
    // made before it and cleared after it, so that they are there for its whole life.
    preferences = (new Preferences())->init();
    dispatcher = (new PeriodicalUpdateDispatcher())->init();
    first = new CountingDelegate();
    second = new CountingDelegate();
  }
  void TearDown() override {
    qvClear(dispatcher);
    qvClear(first);
    qvClear(second);
    qvClear(preferences);
    ClockTest::TearDown();
  }
  double stamp() { return preferences->getDouble(U"PREFS_LAST_PERIODICAL_UPDATE"_qs); }

  Preferences* preferences = nullptr;
  PeriodicalUpdateDispatcher* dispatcher = nullptr;
  CountingDelegate* first = nullptr;
  CountingDelegate* second = nullptr;
};

TEST_F(PeriodicalUpdateDispatcherTest, DelegatesRunAtMostOnceAMinute) {
  std::string order;
  first->onCall = [&] { order += "1"; };
  second->onCall = [&] { order += "2"; };
  EXPECT_TRUE(dispatcher->addDelegate(first));
  EXPECT_TRUE(dispatcher->addDelegate(second));
  dispatcher->update();  // no time stamp yet: at once
  EXPECT_EQ(order, "12");
  EXPECT_EQ(stamp(), now());
  EXPECT_FALSE(Platform::UserDefaults::standard().contains("PREFS_LAST_PERIODICAL_UPDATE"));  // not committed

  // The interval is compared strictly: 60.0 seconds after the stamp nothing runs, at 60.5 the next
  // round does.
  QvF::Clock::advance(60.0);
  dispatcher->update();  // exactly one minute is not more than one
  EXPECT_EQ(order, "12");
  QvF::Clock::advance(0.5);
  dispatcher->update();
  EXPECT_EQ(order, "1212");
}

TEST_F(PeriodicalUpdateDispatcherTest, AddDelegateRefusesNullAndEqualDelegates) {
  EXPECT_FALSE(dispatcher->addDelegate(nullptr));
  EXPECT_TRUE(dispatcher->addDelegate(first));
  EXPECT_FALSE(dispatcher->addDelegate(first));
  QvRef<NamedDelegate> a(new NamedDelegate(7));
  QvRef<NamedDelegate> b(new NamedDelegate(7));
  // QvRef holds its own reference by now, so the one from new is given back.
  a->release();
  b->release();
  EXPECT_TRUE(dispatcher->addDelegate(a));
  EXPECT_FALSE(dispatcher->addDelegate(b));
  // The two are first and a; the refused calls left no entry behind.
  EXPECT_EQ(dispatcher->delegates->count(), 2);
}

TEST_F(PeriodicalUpdateDispatcherTest, DelegatesMayAskAgainOrRegisterOthers) {
  dispatcher->addDelegate(first);
  // Without a guard the nested update would find no stamp, call this delegate again and so recurse
  // without end. Adding a delegate changes the list while it is being walked.
  first->onCall = [&] {
    dispatcher->update();  // would call everyone again before the stamp is written
    dispatcher->addDelegate(second);
  };
  dispatcher->update();
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second->calls, 0);  // registered during the round: next time
  // In this round first tries to add second again; that is refused as a repeat, so second is
  // called once and not twice.
  QvF::Clock::advance(61.0);
  dispatcher->update();
  EXPECT_EQ(first->calls, 2);
  EXPECT_EQ(second->calls, 1);
}

TEST_F(PeriodicalUpdateDispatcherTest, AStampInTheFutureIsStale) {
  dispatcher->addDelegate(first);
  // Measured from a stamp a year ahead the elapsed time is negative, and a plain check for more
  // than a minute would hold the delegates back for that year.
  preferences->setDouble(now() + 365 * 86400.0, U"PREFS_LAST_PERIODICAL_UPDATE"_qs, false);
  dispatcher->update();
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(stamp(), now());
  // A NaN stamp makes every ordered comparison false. The clock has not moved since the last
  // round, so a second call can come just from treating NaN as stale.
  preferences->setDouble(std::numeric_limits<double>::quiet_NaN(), U"PREFS_LAST_PERIODICAL_UPDATE"_qs, false);
  dispatcher->update();
  EXPECT_EQ(first->calls, 2);
}

TEST(PeriodicalUpdateDispatcherInstanceTest, IsOneForTheProcess) {
  EXPECT_EQ(PeriodicalUpdateDispatcher::instance(), PeriodicalUpdateDispatcher::instance());
  // The shared dispatcher has its delegate list from the start, so delegates can be added without
  // a separate init.
  EXPECT_NE(PeriodicalUpdateDispatcher::instance()->delegates, nullptr);
}

// The calculator reads these two values anew at each update, so a test sets them and then calls
// update to add one sample.
class MovingThing : public AverageSpeedCalculator::Watched {
 public:
  Vector getVelocity() const override { return velocity; }
  float getScalar() const override { return spin; }
  Vector velocity;
  float spin = 0.0f;
};

class AverageSpeedCalculatorTest : public EngineTest {
 protected:
  QvRef<AverageSpeedCalculator> make(int32_t flags) {
    // The calculator gets the plain address of a fixture member, which outlives the calculators
    // that the tests hold as locals.
    QvRef<AverageSpeedCalculator> calculator((new AverageSpeedCalculator())->initWithObject(&thing, flags));
    calculator->release();
    return calculator;
  }
  MovingThing thing;
};

TEST_F(AverageSpeedCalculatorTest, AveragesStartAtZeroAndOnlySelectedOnesMove) {
  auto all = make(AverageSpeedCalculator::kEverything);
  auto some = make(AverageSpeedCalculator::kAverage5 | AverageSpeedCalculator::kAverage29);
  EXPECT_EQ(all->average5(), (Vector{0, 0}));
  EXPECT_FALSE(all->isMovingSteadily());

  // The history starts filled with zeros, so a single sample counts for its share of the window:
  // 10 / 5 = 2 and 5.9 / 59 = 0.1.
  thing.velocity = Vector{10, 0};
  thing.spin = 5.9f;
  all->update();
  some->update();
  EXPECT_EQ(all->average5(), (Vector{2, 0}));
  EXPECT_FLOAT_EQ(all->average14().x, 10.0f / 14);
  EXPECT_FLOAT_EQ(all->average29().x, 10.0f / 29);
  EXPECT_FLOAT_EQ(all->average59().x, 10.0f / 59);
  EXPECT_FLOAT_EQ(all->scalarAverage5(), 5.9f / 5);
  EXPECT_FLOAT_EQ(all->scalarAverage59(), 0.1f);
  EXPECT_EQ(some->average5(), (Vector{2, 0}));
  EXPECT_EQ(some->average14(), (Vector{0, 0}));
  EXPECT_EQ(some->average59(), (Vector{0, 0}));
  EXPECT_EQ(some->scalarAverage5(), 0.0f);

  // After 59 samples the zeros are gone; older samples drop out of the short window.
  for (int i = 0; i < 58; ++i) all->update();
  EXPECT_FLOAT_EQ(all->average59().x, 10.0f);
  thing.velocity = Vector{0, 0};
  for (int i = 0; i < 5; ++i) all->update();
  EXPECT_EQ(all->average5(), (Vector{0, 0}));
  // Five zero samples leave nine of the older ones in the window of 14: 9 × 10 / 14.
  EXPECT_FLOAT_EQ(all->average14().x, 10.0f * 9 / 14);
}

TEST_F(AverageSpeedCalculatorTest, SteadyMovementNeedsSpeedAndAgreement) {
  struct Case {
    const char* name;
    int olderSamples;
    Vector older;
    Vector recent;
    bool steady;
  };
  // Positive y points down. Falling has to be faster than 2, while rising at 3 is still too slow.
  // In the turned case 24 old and 5 new samples fill the long window: (24 × -10 + 5 × 15) / 29 is
  // about -5.7, against 15 in the short one, so the two disagree.
  const Case cases[] = {
      {"falling", 0, {0, 0}, {1, 15}, true},
      {"rising", 0, {0, 0}, {0, -15}, true},
      {"falling at 2 is not enough", 0, {0, 0}, {0, 2}, false},
      {"falling a little faster", 0, {0, 0}, {0, 2.01f}, true},
      {"rising at 3 is not enough", 0, {0, 0}, {0, -3}, false},
      {"just turned round", 24, {0, -10}, {0, 15}, false},
      {"sideways", 0, {0, 0}, {50, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto calculator = make(AverageSpeedCalculator::kAverage5 | AverageSpeedCalculator::kAverage29);
    thing.velocity = c.older;
    for (int i = 0; i < c.olderSamples; ++i) calculator->update();
    thing.velocity = c.recent;
    // Five updates fill the short window completely, so its average is the recent velocity itself,
    // whatever came before.
    for (int i = 0; i < 5; ++i) calculator->update();
    EXPECT_EQ(calculator->isMovingSteadily(), c.steady);
  }
}

// The history wraps round a ring: the samples and every average stay exactly those of a list
// that drops its oldest sample, with each window summed oldest first, over several turns.
TEST_F(AverageSpeedCalculatorTest, RingKeepsTheSamplesAndSumsInTheirOrder) {
  auto calculator = make(AverageSpeedCalculator::kEverything);
  // The plain lists start with the same zeros as the calculator, so they can be compared from the
  // first frame on, before the ring has filled.
  std::vector<Vector> velocities(AverageSpeedCalculator::kHistorySize);
  std::vector<float> spins(AverageSpeedCalculator::kHistorySize);
  const auto average = [](const auto& history, int window) {
    // The sum takes the element's own type, Vector or float, and starts at zero, so one lambda
    // serves both lists. The history must be at least as long as the window, or the unsigned start
    // index would wrap.
    std::decay_t<decltype(history[0])> sum{};
    for (std::size_t i = history.size() - static_cast<std::size_t>(window); i < history.size(); ++i) sum = sum + history[i];
    return sum;
  };
  // Three full turns and seven more frames, so the ring also ends part of the way round.
  for (int frame = 0; frame < 3 * AverageSpeedCalculator::kHistorySize + 7; ++frame) {
    // Values whose sums round differently in another order.
    thing.velocity = Vector{0.1f * static_cast<float>(frame % 13) + 1e-3f * static_cast<float>(frame), 1e4f / static_cast<float>(frame + 3)};
    thing.spin = std::sin(static_cast<float>(frame)) * 7.3f;
    velocities.erase(velocities.begin());
    velocities.push_back(thing.velocity);
    spins.erase(spins.begin());
    spins.push_back(thing.spin);
    calculator->update();
    SCOPED_TRACE(frame);
    for (int i = 0; i < AverageSpeedCalculator::kHistorySize; ++i) {
      ASSERT_EQ(calculator->velocitySample(i), velocities[static_cast<std::size_t>(i)]);
      ASSERT_EQ(calculator->scalarSample(i), spins[static_cast<std::size_t>(i)]);
    }
    // These are exact comparisons, so the form matters: velocities are multiplied by a rounded
    // reciprocal, scalars are divided, and the two can differ in the last bit.
    ASSERT_EQ(calculator->average5(), average(velocities, 5) * 0.2f);
    ASSERT_EQ(calculator->average14(), average(velocities, 14) * (1.0f / 14.0f));
    ASSERT_EQ(calculator->average29(), average(velocities, 29) * (1.0f / 29.0f));
    ASSERT_EQ(calculator->average59(), average(velocities, 59) * (1.0f / 59.0f));
    ASSERT_EQ(calculator->scalarAverage14(), average(spins, 14) / 14.0f);
    ASSERT_EQ(calculator->scalarAverage59(), average(spins, 59) / 59.0f);
  }
}

// Runs the body with the process's time zone set to the given one.
template <class Body>
void inTimeZone(const char* zone, Body body) {
  // The value is copied because setenv may change or free the storage getenv points to; after that
  // the old pointer is just tested for null.
  const char* previous = getenv("TZ");
  const std::string saved = previous ? previous : "";
  setenv("TZ", zone, 1);
  // The C library's local time follows a changed TZ once tzset has read it, so the call is needed
  // after the change and again after the restore.
  tzset();
  body();
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    // An unset TZ means the system's zone while an empty one means UTC, so a variable that was
    // absent is removed and not set to an empty string.
    unsetenv("TZ");
  }
  tzset();
}

TEST(WeekNumberTest, WeeksCountFromTheLastDayOf2012) {
  struct Case {
    double time;
    int32_t week;
  };
  const double origin = 1356912000.0;  // 2012-12-31 00:00:00 UTC
  // The week is (time - origin) / 604800 + 1, cut toward zero after the 1 is added. 2024-01-01
  // lies 574 weeks on and gives 575. Half a day before the origin gives 0.93 and so 0; one second
  // more than a week before gives a hair below zero, also 0. Infinity is held at the largest
  // int32_t.
  const Case cases[] = {
      {origin, 1},
      {origin + 604799.0, 1},
      {1357516800.0, 2},        // 2013-01-07 00:00:00
      {1704067200.0, 575},      // 2024-01-01 00:00:00
      {1718454896.0, 598},      // 2024-06-15 12:34:56
      {origin - 43200.0, 0},    // the evening before
      {origin - 604801.0, 0},   // truncated toward zero
      {origin - 2 * 604800.0, -1},
      {std::numeric_limits<double>::infinity(), INT32_MAX},
  };
  inTimeZone("UTC", [&] {
    for (const Case& c : cases) EXPECT_EQ(weekNumberAt(c.time), c.week) << static_cast<int64_t>(c.time);
  });
}

TEST(WeekNumberTest, WeeksStartAtLocalMidnight) {
  // Three hours east of UTC the week begins three hours earlier.
  inTimeZone("XYZ-3", [&] {
    // In a TZ string the offset is what must be added to local time to reach UTC, so -3 means
    // three hours ahead. Local midnight of 2013-01-07 is 10800 seconds earlier than in UTC, and
    // one second before it is still week 1.
    EXPECT_EQ(weekNumberAt(1357516800.0 - 10800.0), 2);
    EXPECT_EQ(weekNumberAt(1357516800.0 - 10801.0), 1);
  });
}

TEST_F(ClockTest, CurrentWeekNumberReadsTheEngineClock) {
  // This replaces the fixture's start time; the expected week is the one the table above gives for
  // the same moment.
  QvF::Clock::setVirtual(1704067200.0);
  inTimeZone("UTC", [&] { EXPECT_EQ(currentWeekNumber(), 575); });
}

// Runs on the new thread and hands that thread's id back through the promise, which is what lets
// the test wait for it.
void recordThread(void* argument) {
  static_cast<std::promise<pthread_t>*>(argument)->set_value(pthread_self());
}

TEST(RunDetachedTest, RunsTheFunctionOnAnotherThread) {
  std::promise<pthread_t> ran;
  std::future<pthread_t> thread = ran.get_future();
  runDetached(recordThread, &ran);
  // The limit turns a thread that does not start into a failed test instead of a run that hangs.
  ASSERT_EQ(thread.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // pthread_t need not be a number, so ids are compared with pthread_equal. get may be called once
  // on this future, and this is that call.
  EXPECT_FALSE(pthread_equal(thread.get(), pthread_self()));
}

}  // namespace

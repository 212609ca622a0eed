/*
 * Pins down reference counting in QvObject, the autorelease pool that each thread has for itself,
 * and the scoped helpers QvRef and ScopedAutoreleasePool. Tracked raises an int owned by the test
 * when it is deallocated, so a test can check the exact moment of death around a release or a
 * drain. That int must outlive the objects pointing to it. A last test checks the text of a failed
 * QV_ASSERT.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvObject.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts deallocations so tests can see exactly when an object dies.
class Tracked : public QvObject {
 public:
  explicit Tracked(int* deaths) : deaths_(deaths) {}
  // Leaves the only reference to the pool, so a caller who wants to keep the object past the next
  // drain must retain it.
  static Tracked* create(int* deaths) { return qvAutorelease(new Tracked(deaths)); }
  void dealloc() override {
    ++*deaths_;
    QvObject::dealloc();
  }

 private:
  int* deaths_;
};

// Autoreleases a new object from its own dealloc, as arrays with autoreleaseRemoved do.
class Spawner : public QvObject {
 public:
  explicit Spawner(int* deaths) : deaths_(deaths) {}
  void dealloc() override {
    Tracked::create(deaths_);
    QvObject::dealloc();
  }

 private:
  int* deaths_;
};

struct Plain : QvObject {
  int32_t a;
  double b;
  void* c;
};

class QvObjectTest : public EngineTest {};

TEST_F(QvObjectTest, FreshObjectIsZeroFilledWithCountOne) {
  auto* object = new Plain();
  EXPECT_EQ(object->count, 1);
  EXPECT_EQ(object->a, 0);
  EXPECT_EQ(object->b, 0.0);
  EXPECT_EQ(object->c, nullptr);
  object->release();
}

TEST_F(QvObjectTest, ReleaseFollowsTheCount) {
  int deaths = 0;
  auto* object = new Tracked(&deaths);
  object->retain();
  object->release();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(object->count, 1);
  object->release();
  EXPECT_EQ(deaths, 1);

  auto* zero = new Tracked(&deaths);
  zero->count = 0;
  zero->release();  // at count 0: destroyed at once, no decrement
  EXPECT_EQ(deaths, 2);
}

TEST_F(QvObjectTest, DefaultEqualityIsIdentityAndHashIsTheAddress) {
  auto* a = new Plain();
  auto* b = new Plain();
  EXPECT_TRUE(a->isEqual(a));
  EXPECT_FALSE(a->isEqual(b));
  // The cast keeps the low 32 bits of the address, so on a 64-bit platform two objects may share a
  // hash without being equal.
  EXPECT_EQ(a->hash(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)));
  a->release();
  b->release();
}

TEST_F(QvObjectTest, DrainReleasesUnlessRetained) {
  int deaths = 0;
  Tracked::create(&deaths);
  Tracked* kept = qvRetain(Tracked::create(&deaths));
  // The drain takes one reference from each object: the first goes from 1 to 0 and dies, kept goes
  // from 2 to 1.
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(kept->count, 1);
  kept->release();
  EXPECT_EQ(deaths, 2);
}

TEST_F(QvObjectTest, AutoreleasedTwiceIsReleasedTwice) {
  int deaths = 0;
  auto* object = new Tracked(&deaths);
  object->retain();
  object->autorelease();
  object->autorelease();
  // The pool counts entries, not objects. Both entries are for one object with two references, so
  // the drain uses up both and causes a single death.
  EXPECT_EQ(QvAutoreleasePool::pendingCount(), 2u);
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(deaths, 1);
}

TEST_F(QvObjectTest, DrainWithoutReleaseKeepsCounts) {
  int deaths = 0;
  Tracked* object = Tracked::create(&deaths);
  // Empties the list without releasing, so the later drain no longer knows the object and its
  // reference passes back to the test.
  QvAutoreleasePool::drain(false);
  EXPECT_EQ(QvAutoreleasePool::pendingCount(), 0u);
  EXPECT_EQ(object->count, 1);
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(deaths, 0);
  object->release();
  EXPECT_EQ(deaths, 1);
}

TEST_F(QvObjectTest, ObjectsAutoreleasedDuringADrainAreReleasedByIt) {
  int deaths = 0;
  // Destroying the Spawner adds a Tracked to the pool in the middle of the drain. The drain has to
  // go on until such late entries are released too, or one would stay pending.
  qvAutorelease(new Spawner(&deaths));
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(QvAutoreleasePool::pendingCount(), 0u);
}

TEST_F(QvObjectTest, EachThreadDrainsOnlyItsOwnPool) {
  int mainDeaths = 0;
  Tracked::create(&mainDeaths);
  int workerDeaths = 0;
  // Starts at a value other than the expected 0, so the check fails if the worker never writes it.
  std::size_t workerPendingBefore = 99;
  std::thread worker([&] {
    workerPendingBefore = QvAutoreleasePool::pendingCount();
    Tracked::create(&workerDeaths);
    Tracked::create(&workerDeaths);
    QvAutoreleasePool::drainAndRelease();
  });
  worker.join();
  EXPECT_EQ(workerPendingBefore, 0u);  // the main thread's object is not on the worker's list
  EXPECT_EQ(workerDeaths, 2);
  EXPECT_EQ(mainDeaths, 0);
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(mainDeaths, 1);
}

// A worker's task ends by running through, by an early return or by an exception; its scoped
// pool releases what it autoreleased on each of these paths, before the thread goes on.
TEST_F(QvObjectTest, ScopedPoolDrainsOnEveryExitOfAWorkerTask) {
  enum class End { RunsThrough, ReturnsEarly, Throws };
  struct Case {
    End end;
    // Objects created before the task ends: all 3 when it runs through, 1 before the early return,
    // 2 before the throw.
    int made;
  };
  for (const Case& c : {Case{End::RunsThrough, 3}, Case{End::ReturnsEarly, 1}, Case{End::Throws, 2}}) {
    SCOPED_TRACE(c.made);
    int deaths = 0;
    int deathsAfterTask = -1;
    std::size_t pendingAfterTask = 99;
    const auto task = [&deaths](End end) {
      // A local, so that both a return and the unwinding after a throw run its destructor, which
      // drains.
      ScopedAutoreleasePool pool;
      Tracked::create(&deaths);
      if (end == End::ReturnsEarly) return;
      Tracked::create(&deaths);
      if (end == End::Throws) throw std::runtime_error("task failed");
      Tracked::create(&deaths);
    };
    std::thread worker([&] {
      // An exception leaving a thread's function would end the program through std::terminate. By
      // the time it is caught here, unwinding has already drained the pool.
      try {
        task(c.end);
      } catch (const std::runtime_error&) {
      }
      // Copied on the worker after the task, so the result shows the scoped drain and not some
      // cleanup at thread exit.
      deathsAfterTask = deaths;
      pendingAfterTask = QvAutoreleasePool::pendingCount();
    });
    worker.join();
    EXPECT_EQ(deathsAfterTask, c.made);
    EXPECT_EQ(pendingAfterTask, 0u);
  }
}

TEST_F(QvObjectTest, RefHoldsOneReference) {
  int deaths = 0;
  auto* object = new Tracked(&deaths);
  {
    // The test keeps its own reference throughout: ref makes it 2, copy makes it 3, clearing copy
    // returns it to 2, and the end of the block to 1.
    QvRef<Tracked> ref(object);
    EXPECT_EQ(object->count, 2);
    QvRef<Tracked> copy = ref;
    EXPECT_EQ(object->count, 3);
    copy = nullptr;
    EXPECT_EQ(object->count, 2);
    EXPECT_FALSE(copy);
  }
  EXPECT_EQ(object->count, 1);
  // Re-assigning the object a ref holds the last reference to must not free it.
  QvRef<Tracked> last(object);
  object->release();
  last = last.get();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(last->count, 1);
  // A ref left holding the only reference frees the object as it goes, once.
  auto* lone = new Tracked(&deaths);
  {
    QvRef<Tracked> only(lone);
    lone->release();
    EXPECT_EQ(deaths, 0);
  }
  // This death is lone's. last still holds its object and lets go at the end of the test, while
  // deaths, declared earlier, still exists.
  EXPECT_EQ(deaths, 1);
}

TEST(QvAssertDeathTest, NamesFunctionConditionFileAndLine) {
  // The pattern leaves the function name and line number open, so edits elsewhere in the file do
  // not break it. The doubled backslashes match real parentheses.
  EXPECT_DEATH(
      {
        int value = 1;
        QV_ASSERT(value == 2);
      },
      "Assertion failed in .*: value == 2 \\(.*QvObjectTest.cpp:[0-9]+\\)");
}

}  // namespace

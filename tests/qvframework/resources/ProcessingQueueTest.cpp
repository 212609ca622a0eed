/*
 * Checks the order in which a processing queue starts its elements and calls its delegate. Steps
 * and the watcher append to one shared log, so a single comparison covers starts, removals and the
 * end together. An element counts as processed when it is removed, and removing the running one
 * starts the next. The fixture initialises the queue and sets its delegate before each test body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/resources/ProcessingQueue.h"

namespace {

using Log = std::vector<std::string>;

// Logs its start; finishes when told, or at once when immediate.
struct Step : ProcessingQueueElement {
  Step(std::string n, Log* l, bool finishAtOnce = false) : name(std::move(n)), log(l), immediate(finishAtOnce) {}
  void processInQueue(ProcessingQueue* queue) override {
    log->push_back("start " + name);
    // Comes after the push: removal reports and starts the next step inside this call, so the log
    // would otherwise read backwards.
    if (immediate) queue->removeElement(this);
  }
  std::string name;
  Log* log;
  bool immediate;
};

struct Watcher : ProcessingQueueDelegate {
  explicit Watcher(Log* l) : log(l) {}
  void onElementProcessed(ProcessingQueue*, ProcessingQueueElement* element) override {
    // The unchecked cast holds because these tests queue nothing but Step objects.
    log->push_back("processed " + static_cast<Step*>(element)->name);
  }
  void onQueueFinished(ProcessingQueue*) override { log->push_back("finished"); }
  Log* log;
};

class ProcessingQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    queue.init();
    queue.setDelegate(&watcher);
  }
  Log log;
  Watcher watcher{&log};
  // Declared last, so it is destroyed first, while the watcher and log it reaches are still alive.
  ProcessingQueue queue;
};

TEST_F(ProcessingQueueTest, RunsElementsInArrivalOrderAndReportsEachAndTheEnd) {
  Step a("a", &log), b("b", &log), c("c", &log);
  EXPECT_EQ(queue.addElement(&a), 1);
  EXPECT_EQ(queue.addElement(&b), 2);
  EXPECT_TRUE(log.empty()) << "adding starts nothing";
  queue.start();
  queue.start();  // a second start while running does nothing
  EXPECT_EQ(log, Log{"start a"});
  queue.removeElement(&a);
  queue.addElement(&c);  // joins the running queue
  // Starts c, which was added while b was running; "finished" waits until c has gone too.
  queue.removeElement(&b);
  queue.removeElement(&c);
  EXPECT_EQ(log, (Log{"start a", "processed a", "start b", "processed b", "start c", "processed c", "finished"}));
  EXPECT_FALSE(queue.isRunning());
  EXPECT_EQ(queue.elementCount(), 0);
}

TEST_F(ProcessingQueueTest, ElementsFinishingAtOnceMoveTheQueueOnWithinTheCall) {
  Step a("a", &log, true), b("b", &log, true);
  queue.addElement(&a);
  queue.addElement(&b);
  // The calls nest: a removes itself inside its own start, which starts b, so all five entries
  // exist when start() returns.
  queue.start();
  EXPECT_EQ(log, (Log{"start a", "processed a", "start b", "processed b", "finished"}));
  EXPECT_FALSE(queue.isRunning());
}

TEST_F(ProcessingQueueTest, EdgeCases) {
  queue.start();
  EXPECT_EQ(log, Log{"finished"}) << "an empty queue finishes at once";
  EXPECT_FALSE(queue.isRunning());

  log.clear();
  Step a("a", &log), b("b", &log), stranger("stranger", &log);
  queue.addElement(&a);
  queue.removeElement(&stranger);
  EXPECT_TRUE(log.empty()) << "an element not in the queue makes no callback";
  queue.removeElement(&a);
  EXPECT_EQ(log, Log{"processed a"}) << "while idle, removal reports but starts nothing";

  log.clear();
  queue.addElement(&a);
  queue.addElement(&b);
  queue.start();
  queue.removeElement(&b);
  EXPECT_EQ(log, (Log{"start a", "processed b"})) << "a waiting element leaves without restarting the running one";
  EXPECT_EQ(queue.currentElement(), &a);

  // Empties the queue while a and b, locals of this test, still exist.
  queue.reset();
  EXPECT_FALSE(queue.isRunning());
  EXPECT_EQ(queue.elementCount(), 0);
  EXPECT_EQ(log.size(), 2u) << "reset calls nobody";
}

TEST(ProcessingQueueInstanceTest, OneQueueForTheProcess) {
  EXPECT_EQ(ProcessingQueue::instance(), ProcessingQueue::instance());
  EXPECT_FALSE(ProcessingQueue::instance()->isRunning());
}

}  // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/resources/TaskQueue.h"

namespace {

class Counted : public QvObject {
 public:
  explicit Counted(std::atomic<int>* deaths) : deaths_(deaths) {}
  void dealloc() override {
    ++*deaths_;
    QvObject::dealloc();
  }

 private:
  std::atomic<int>* deaths_;
};

// What a task autoreleases on the worker dies when the task ends, whether the worker goes on
// after it or stops there.
TEST(TaskQueueTest, WhatATaskAutoreleasesDiesWhenItEnds) {
  for (const bool goOn : {true, false}) {
    SCOPED_TRACE(goOn);
    std::atomic<int> deaths{0};
    std::mutex mutex;
    std::condition_variable seen;
    int deathsSeenByNextTask = -1;
    {
      task_queue queue;
      queue.push([&deaths, goOn] {
        qvAutorelease(new Counted(&deaths));
        qvAutorelease(new Counted(&deaths));
        return goOn;
      });
      queue.push([&] {
        std::lock_guard<std::mutex> lock(mutex);
        deathsSeenByNextTask = deaths;
        seen.notify_all();
        return true;
      });
      if (goOn) {
        std::unique_lock<std::mutex> lock(mutex);
        seen.wait(lock, [&] { return deathsSeenByNextTask >= 0; });
      }
    }
    EXPECT_EQ(deaths, 2);
    // A stopped worker runs nothing more.
    EXPECT_EQ(deathsSeenByNextTask, goOn ? 2 : -1);
  }
}

}  // namespace

/*
 * Checks how work reaches the main thread: posted tasks stay pending until runPending is called,
 * run on the thread that calls it, and keep the order in which each poster added them. The tests
 * share one process-wide queue and compare exact counts, so each has to leave it empty for the
 * next.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "qvframework/core/MainThread.h"

namespace {

TEST(MainThreadTest, TasksFromManyThreadsRunOnTheCallingThreadInPostingOrder) {
  constexpr int kThreads = 4, kTasks = 250;
  std::vector<std::vector<int>> seen(kThreads);
  const std::thread::id mainThread = std::this_thread::get_id();
  bool allOnMain = true;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kTasks; ++i) {
        QvF::MainThread::post([&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          seen[t].push_back(i);
        });
      }
    });
  }
  // Joining first makes the count exact, 4 threads times 250 tasks giving 1000 pending. The tasks
  // touch seen and allOnMain without a lock, which is fine only because they run on one thread.
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(QvF::MainThread::pendingCount(), std::size_t{kThreads * kTasks});
  EXPECT_EQ(QvF::MainThread::runPending(), std::size_t{kThreads * kTasks});
  EXPECT_TRUE(allOnMain);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), std::size_t{kTasks});
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(seen[t][i], i);
  }
}

TEST(MainThreadTest, TasksPostedByATaskWaitForTheNextRun) {
  int runs = 0;
  QvF::MainThread::post([&] {
    ++runs;
    QvF::MainThread::post([&] { ++runs; });
  });
  EXPECT_EQ(QvF::MainThread::runPending(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(QvF::MainThread::runPending(), 1u);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(QvF::MainThread::runPending(), 0u);
}

}  // namespace

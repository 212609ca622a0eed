#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A worker thread fed with callable tasks, run one at a time in the order queued. A task that
// returns false stops the worker; the objects a task autoreleases are released after it.
class task_queue {
 public:
  using Task = std::function<bool()>;

  // Starts the worker.
  task_queue();
  // Lets the queued tasks run, then stops and joins the worker.
  ~task_queue();
  task_queue(const task_queue&) = delete;
  task_queue& operator=(const task_queue&) = delete;

  // Thread-safe.
  void push(Task task);

 private:
  void workerLoop();
  Task popTask();

  std::deque<Task> tasks_;
  std::mutex mutex_;  // guards tasks_ only
  std::condition_variable taskArrived_;
  std::thread worker_;
};

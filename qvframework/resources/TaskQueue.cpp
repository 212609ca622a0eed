/*
 * Runs queued tasks on one thread: push appends under the lock and wakes the worker, which pops a
 * task and runs it with the lock released.
 */
#include "qvframework/resources/TaskQueue.h"

#include <utility>

#include "qvframework/core/QvAutoreleasePool.h"

// worker_ is declared last, so the queue, mutex and condition variable exist before the thread
// touches them.
task_queue::task_queue() : worker_([this] { workerLoop(); }) {}

task_queue::~task_queue() {
  if (!worker_.joinable()) return;
  push([] { return false; });
  worker_.join();
}

void task_queue::push(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  taskArrived_.notify_one();
}

task_queue::Task task_queue::popTask() {
  std::unique_lock<std::mutex> lock(mutex_);
  taskArrived_.wait(lock, [this] { return !tasks_.empty(); });
  Task task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

void task_queue::workerLoop() {
  for (;;) {
    // Declared first, so the task's own captures are gone before its pool drains.
    ScopedAutoreleasePool pool;
    Task task = popTask();
    if (!task || !task()) break;
  }
}

#include "qvframework/core/MainThread.h"

#include <deque>
#include <mutex>
#include <utility>

namespace QvF::MainThread {
namespace {

// Never destroyed: worker threads may still post while the process exits.
std::mutex& queueMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

std::deque<std::function<void()>>& queue() {
  static auto* tasks = new std::deque<std::function<void()>>();
  return *tasks;
}

}  // namespace

void post(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(queueMutex());
  queue().push_back(std::move(task));
}

std::size_t runPending() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(queueMutex());
    batch.swap(queue());
  }
  for (auto& task : batch) task();
  return batch.size();
}

}  // namespace QvF::MainThread

#include "qvframework/core/MainThread.h"

#include <deque>
#include <mutex>

namespace QvF {
namespace MainThread {
namespace {

std::mutex queueMutex;
std::deque<std::function<void()>> queue;

}  // namespace

void post(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(queueMutex);
  queue.push_back(std::move(task));
}

std::size_t runPending() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    batch.swap(queue);
  }
  // Run outside the lock: a task may post more work.
  for (auto& task : batch) task();
  return batch.size();
}

std::size_t pendingCount() {
  std::lock_guard<std::mutex> lock(queueMutex);
  return queue.size();
}

}  // namespace MainThread
}  // namespace QvF

#pragma once

#include <cstddef>
#include <functional>

// Work handed to the main thread by other threads (network completions, worker results). The
// host's loop runs the queue once every iteration, also while the application is inactive, so
// the tasks run in the order they were posted, on the main thread, between frames.
namespace QvF {
namespace MainThread {

// Thread-safe.
void post(std::function<void()> task);
// Runs the tasks posted before the call; tasks they post run on the next call. Returns how many
// ran. Main thread only.
std::size_t runPending();
// Number of tasks waiting. Thread-safe.
std::size_t pendingCount();

}  // namespace MainThread
}  // namespace QvF

#pragma once

#include <cstddef>
#include <functional>

// The host's main-thread task queue: other threads hand work to the main thread here (network
// completions, for example), and the main loop runs it once per frame.
namespace QvF::MainThread {

// Queues a task for the main thread. Safe from any thread.
void post(std::function<void()> task);
// Main loop only: runs the tasks queued so far, in order, and returns how many ran. Tasks that
// running tasks queue wait for the next call, so one call always ends.
std::size_t runPending();

}  // namespace QvF::MainThread

#pragma once

#include <cstddef>

class QvObject;

// One list of autoreleased objects per thread. The frame loop and the worker threads drain
// their own list at fixed points; an object is only ever released by the thread that listed it.
class QvAutoreleasePool {
 public:
  // Lists the object on the calling thread; takes over one reference without changing the count.
  static QvObject* addObject(QvObject* object);
  // Empties the calling thread's list, newest first. With releaseObjects every listed object is
  // released once; without, the objects keep their counts. Objects autoreleased while the drain
  // runs (by a dealloc) are released by the same drain.
  static void drain(bool releaseObjects);
  static void drainAndRelease() { drain(true); }
  // Number of objects listed on the calling thread.
  static std::size_t pendingCount();
};

// Scope of engine work on a thread of ours outside the frame (loader threads, image workers,
// detached tasks): whatever the work autoreleased is released when the scope ends, however it
// ends (return, break, exception). The platform has no pool of its own to open here.
class ScopedAutoreleasePool {
 public:
  ScopedAutoreleasePool() = default;
  ~ScopedAutoreleasePool() { QvAutoreleasePool::drainAndRelease(); }
  ScopedAutoreleasePool(const ScopedAutoreleasePool&) = delete;
  ScopedAutoreleasePool& operator=(const ScopedAutoreleasePool&) = delete;
};

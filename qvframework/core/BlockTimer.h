#pragma once

#include <functional>

#include "qvframework/core/QvObject.h"
#include "qvframework/core/TimerQueue.h"

// A timer on the main loop that runs a block, once or every interval. While it is scheduled
// the timer queue keeps its own reference, so a repeating timer lives until it is invalidated
// and a one-shot one until it has fired and its owner releases it.
class BlockTimer : public QvObject {
 public:
  using Block = std::function<void(BlockTimer*)>;

  // Scheduled at once; the caller owns the result (count 1 besides the queue's reference).
  static BlockTimer* timerWithTimeInterval(double seconds, Block block, bool repeat);

  // Stops the timer; the block does not run again. Safe from inside the block.
  void invalidate();
  // Runs the block with this timer as its argument.
  void fireBlock();
  bool isValid() const { return timer != 0; }

  void dealloc() override;

 private:
  void onTimer();

  QvF::TimerQueue::TimerId timer = 0;
  Block handler;
  bool repeats = false;
};

#include "qvframework/core/BlockTimer.h"

#include <utility>

BlockTimer* BlockTimer::timerWithTimeInterval(double seconds, Block block, bool repeat) {
  auto* blockTimer = new BlockTimer();
  blockTimer->init();
  blockTimer->handler = std::move(block);
  blockTimer->repeats = repeat;
  blockTimer->retain();  // the queue's reference
  blockTimer->timer = QvF::TimerQueue::instance().schedule(seconds, repeat, [blockTimer] { blockTimer->onTimer(); });
  return blockTimer;
}

void BlockTimer::invalidate() {
  if (timer == 0) return;
  QvF::TimerQueue::instance().cancel(timer);
  timer = 0;
  release();  // the queue's reference
}

void BlockTimer::fireBlock() {
  if (handler) handler(this);
}

void BlockTimer::onTimer() {
  // The block may invalidate the timer and its owner release it.
  QvRef<BlockTimer> keepAlive(this);
  fireBlock();
  if (!repeats) invalidate();
}

void BlockTimer::dealloc() {
  // Only reached after the queue has let go, unless the counts were unbalanced.
  if (timer != 0) QvF::TimerQueue::instance().cancel(timer);
  timer = 0;
  handler = nullptr;
  QvObject::dealloc();
}

/*
 * Runs callbacks after a countdown driven by the owner's update calls. callObject appends a
 * record, and update counts down a snapshot of the queue while the live queue decides which
 * records are still wanted. init has to come first, since it creates the queue. Cancelling
 * everything only sets a flag that the next update acts on.
 */
#include "qvframework/core/DelayedDispatcher.h"

#include <vector>

Dispatch* Dispatch::create() {
  auto* record = new Dispatch();
  record->init();
  return qvAutorelease(record);
}

Dispatch* Dispatch::initWithTarget(QvObject* newTarget, DispatchCallback newCallback, QvObject* newParameter,
                                   float newDelay) {
  target = newTarget;
  callback = newCallback;
  parameter = newParameter;
  delay = newDelay;
  return this;
}

void Dispatch::dispatch() {
  if (callback && target) callback(target, parameter);
}

DelayedDispatcher* DelayedDispatcher::init() {
  QvObject::init();
  queue = QvArray<QvObject>::newArray();
  cancelAllPending = false;
  return this;
}

void DelayedDispatcher::dealloc() {
  qvClear(queue);
  QvObject::dealloc();
}

void DelayedDispatcher::callObject(QvObject* target, DispatchCallback callback, QvObject* parameter, float delay) {
  queue->addObject(Dispatch::create()->initWithTarget(target, callback, parameter, delay));
}

void DelayedDispatcher::update(float dt) {
  if (cancelAllPending) {
    queue->removeAllObjects();
    cancelAllPending = false;
  }
  if (queue->count() == 0) return;

  QvRef<DelayedDispatcher> keepAlive(this);
  // The records queued now; callbacks may add to the queue or take records out of it.
  std::vector<QvRef<Dispatch>> records;
  records.reserve(static_cast<std::size_t>(queue->count()));
  // The snapshot holds its own references, so a record that a callback takes out of the queue is
  // not freed while the loop still has to visit it.
  for (QvObject* item : *queue) records.emplace_back(static_cast<Dispatch*>(item));

  for (const QvRef<Dispatch>& record : records) {
    if (!queue->containsObject(record)) continue;  // cancelled by an earlier callback
    record->delay -= dt;
    // A delay of 0.5 with steps of 0.2 leaves 0.3, then 0.1, then -0.1, so the call is made on the
    // third update.
    if (record->delay <= 0.0f) {
      record->dispatch();
      // Removal follows the callback, so pendingCount() read inside it still includes the running
      // call.
      queue->removeObject(record);
    }
  }
}

void DelayedDispatcher::cancelAllDispatches() { cancelAllPending = true; }

void DelayedDispatcher::cancelDispatch(QvObject* target, DispatchCallback callback, QvObject* parameter) {
  for (int32_t i = 0; i < queue->count(); ++i) {
    auto* record = static_cast<Dispatch*>(queue->objectAtIndex(i));
    if (record->target == target && record->callback == callback && record->parameter == parameter) {
      // Returning at once leaves later duplicates queued and avoids going on with an index that
      // the removal has shifted.
      queue->removeObjectAtIndex(i);
      return;
    }
  }
}

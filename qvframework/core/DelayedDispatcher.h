#pragma once

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"

// A deferred call: callback(target, parameter) once the delay has run out. Neither the
// target nor the parameter is retained: the owner of the dispatcher keeps them alive or
// cancels the call.
using DispatchCallback = void (*)(QvObject* target, QvObject* parameter);

class Dispatch : public QvObject {
 public:
  // Autoreleased, with every field cleared.
  static Dispatch* create();

  virtual Dispatch* initWithTarget(QvObject* target, DispatchCallback callback, QvObject* parameter, float delay);
  // Calls back when both the callback and the target are set.
  virtual void dispatch();

  // Seconds left before the call.
  float delay = 0.0f;
  QvObject* target = nullptr;
  DispatchCallback callback = nullptr;
  QvObject* parameter = nullptr;
};

// A queue of deferred calls ticked by its owner's update, in arrival order.
class DelayedDispatcher : public QvObject {
 public:
  DelayedDispatcher* init() override;
  void dealloc() override;

  virtual void callObject(QvObject* target, DispatchCallback callback, QvObject* parameter, float delay);
  // Counts every queued call down by dt and makes those that reach 0, in queue order. Calls
  // queued by a callback are first counted down by the next update; a call cancelled by a
  // callback does not run. The dispatcher stays alive until the update returns even when a
  // callback releases its owner.
  virtual void update(float dt);
  // Empties the queue at the start of the next update, dropping calls queued until then too.
  virtual void cancelAllDispatches();
  // Removes the first queued call with exactly this target, callback and parameter.
  virtual void cancelDispatch(QvObject* target, DispatchCallback callback, QvObject* parameter);

  int32_t pendingCount() const { return queue ? queue->count() : 0; }

  bool cancelAllPending = false;
  // Dispatch records in arrival order.
  QvArray<QvObject>* queue = nullptr;
};

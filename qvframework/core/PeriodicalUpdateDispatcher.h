#pragma once

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"

// Something that wants a call at most about once a minute (free gifts, refreshed offers).
class PeriodicalUpdateDispatcherDelegate : public QvObject {
 public:
  virtual void periodicalUpdate() = 0;
};

// Calls its delegates when more than a minute has passed since the last time it did, as
// recorded in the preferences ("PREFS_LAST_PERIODICAL_UPDATE"), so the pace survives restarts.
// Screens call update when they come up. Main thread only.
class PeriodicalUpdateDispatcher : public QvObject {
 public:
  // The process-wide instance, made on first use and kept for the life of the process.
  static PeriodicalUpdateDispatcher* instance();

  PeriodicalUpdateDispatcher* init() override;
  void dealloc() override;

  // False for null or when an equal delegate is already registered; else keeps it (retained).
  bool addDelegate(PeriodicalUpdateDispatcherDelegate* delegate);
  // Calls every delegate in registration order when it is time, then stores the time without
  // committing it (the next preferences save writes it). A time stamp in the future or one
  // that is not a number counts as stale. A call from inside a delegate does nothing.
  void update();

  // PeriodicalUpdateDispatcherDelegate objects in registration order.
  QvArray<QvObject>* delegates = nullptr;

 private:
  bool updating_ = false;
};

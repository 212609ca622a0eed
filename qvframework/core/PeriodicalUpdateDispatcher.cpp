/*
 * Gives a list of retained delegates a call when the last round is more than a minute old, keeping
 * the time of that round in the shared Preferences and not in the object. update() reads the
 * stamp, compares it with the clock, calls a copy of the list and writes the new stamp last.
 */
#include "qvframework/core/PeriodicalUpdateDispatcher.h"

#include <vector>

#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace {

QvString* lastUpdateKey() { return U"PREFS_LAST_PERIODICAL_UPDATE"_qs; }

}  // namespace

PeriodicalUpdateDispatcher* PeriodicalUpdateDispatcher::instance() {
  static PeriodicalUpdateDispatcher* dispatcher = [] {
    auto* made = new PeriodicalUpdateDispatcher();
    made->init();
    return made;
  }();
  return dispatcher;
}

PeriodicalUpdateDispatcher* PeriodicalUpdateDispatcher::init() {
  QvObject::init();
  delegates = QvArray<QvObject>::newArray();
  return this;
}

void PeriodicalUpdateDispatcher::dealloc() {
  qvClear(delegates);
  QvObject::dealloc();
}

bool PeriodicalUpdateDispatcher::addDelegate(PeriodicalUpdateDispatcherDelegate* delegate) {
  if (!delegate) return false;
  for (QvObject* registered : *delegates) {
    if (registered && registered->isEqual(delegate)) return false;
  }
  delegates->addObject(delegate);
  return true;
}

void PeriodicalUpdateDispatcher::update() {
  // The time stamp is written after the calls, so a delegate asking again would be called
  // again, without end.
  if (updating_) return;
  Preferences* preferences = Preferences::sharedInstance;
  const double last = preferences ? preferences->getDouble(lastUpdateKey()) : 0.0;
  const double now = currentTimeSeconds();
  // The second test catches a stamp later than now and also NaN, for which every comparison is
  // false. With last = 1000, now = 1060 gives exactly 1.0 and is not yet due, while 1061 is.
  const bool due = (now - last) / 60.0 > 1.0 || !(last <= now);
  if (!due) return;

  updating_ = true;
  // The delegates registered now; a delegate may register others, which wait for next time.
  std::vector<QvRef<PeriodicalUpdateDispatcherDelegate>> calls;
  for (QvObject* registered : *delegates) {
    calls.emplace_back(static_cast<PeriodicalUpdateDispatcherDelegate*>(registered));
  }
  for (const auto& delegate : calls) delegate->periodicalUpdate();
  updating_ = false;

  // The instance is looked up again because delegates have run since the first look. The clock is
  // read again too, so the minute counts from the end of the round.
  if (Preferences* store = Preferences::sharedInstance) store->setDouble(currentTimeSeconds(), lastUpdateKey(), false);
}

#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/core/QvObject.h"

class QvString;

// Asking the player now and then to rate the game in the store: the counters of the
// opportunities since the last install or update, the decision, and the three-button alert
// (0 later, 1 rate now, 2 no thanks). Main thread; needs the preferences store.
namespace ReviewRequest {

// For a version whose counters were not reset yet: the alert becomes due after threshold
// opportunities (-1: at each one) and asking starts again.
void countLaunch(int32_t threshold);
// Counts one opportunity and says whether the alert is due; shows nothing.
bool maybeShow();
// Shows the alert; handler (may be empty) gets the index of the button pressed.
void show(QvString* title, QvString* message, QvString* cancelTitle, QvString* firstOtherTitle,
          QvString* secondOtherTitle, std::function<void(int32_t)> handler);

}  // namespace ReviewRequest

// The review alert's delegate: it keeps itself alive from its creation until its alert is
// dismissed.
class ReviewRequestDelegate : public QvObject {
 public:
  // The one reference of the new delegate is its own, given up when the alert is dismissed.
  static ReviewRequestDelegate* newWithHandler(std::function<void(int32_t)> handler);

  // The store's review address for the application's store identifier.
  static QvString* makeReviewUrlFromAppId(QvString* appId);
  void alertViewDidDismissWithButtonIndex(int32_t index);

  std::function<void(int32_t)> dismissHandler;
};

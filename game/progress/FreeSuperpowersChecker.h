#pragma once

#include "qvframework/core/PeriodicalUpdateDispatcher.h"
#include "qvframework/core/QvArray.h"

class QvString;

// Copies a free power-up gift announced through the push service's tag "gift" ("x;AMOUNT;HEADER;
// BODY") into the pending free power-up record and signs the record; it grants nothing itself.
// Runs from the periodical updates, at most once a minute.
class FreeSuperpowersChecker : public PeriodicalUpdateDispatcherDelegate {
 public:
  static FreeSuperpowersChecker* instance();
  // Once the start-up screens are done: joins the periodical updates for unrestricted users only
  // (no age gate pending, not restricted).
  static void registerForUnrestrictedUser();
  // The signature of the pending record over its five fields and the device.
  static QvString* buildPendingSignature();
  // The tag's pieces: nothing without an amount; an empty header or body keeps the stored one.
  static void storeGift(QvArray<QvString>* pieces);

  void periodicalUpdate() override;
};

#include "game/progress/FreeSuperpowersChecker.h"

#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

FreeSuperpowersChecker* FreeSuperpowersChecker::instance() {
  static auto* checker = [] {
    auto* made = new FreeSuperpowersChecker();
    made->init();
    return made;
  }();
  return checker;
}

void FreeSuperpowersChecker::registerForUnrestrictedUser() {
  if (!ProgressPrefs::isUnrestrictedUser()) return;
  // The first look comes with the menu's update: one at start-up would draw from the seeded
  // random source before the first level is built and change every run's level.
  PeriodicalUpdateDispatcher::instance()->addDelegate(instance());
}

void FreeSuperpowersChecker::periodicalUpdate() { storeGift(QvNative::ApplicationFunctionality::getGiftTags()); }

void FreeSuperpowersChecker::storeGift(QvArray<QvString>* pieces) {
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs || !pieces || pieces->count() < 2) return;
  QvString* amount = pieces->objectAtIndex(1);
  if (!amount || amount->length() == 0) return;
  prefs->setInt(amount->intValue(), PREFS_FREE_SP_PENDING_AMOUNT, false);
  const auto keepText = [&](int32_t index, QvString* key) {
    QvString* piece = pieces->count() > index ? pieces->objectAtIndex(index) : nullptr;
    if (piece && piece->length() > 0) prefs->setString(piece, key, false);
  };
  keepText(2, PREFS_FREE_SP_PENDING_HEADER);
  keepText(3, PREFS_FREE_SP_PENDING_BODY);
  // The signature's commit saves the fields with it.
  ProgressPrefs::setFreeSuperpowersHash(buildPendingSignature());
}

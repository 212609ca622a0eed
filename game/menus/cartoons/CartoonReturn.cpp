/*
 * Collects the parameters for the screen that follows the cartoons and asks Krel2View to switch to
 * it, passing that call's result on to the caller.
 */
#include "game/menus/cartoons/CartoonReturn.h"

#include "game/menus/Krel2View.h"
#include "game/menus/RootScreens.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"

bool returnFromCartoons(const QvDictionary* screenParams, bool videoWatched) {
  const auto key = [](const char* text) { return QvString::createWithUtf8(text, -1); };
  QvDictionary* back = QvDictionary::create();
  back->setObjectForKey(QvNumber::numberWithUnsignedInt(videoWatched ? 1 : 0), key("isVideoWatched"));
  int32_t target = kMenuScreen;
  if (screenParams) {
    for (const char* passed : {"pendingRewardCartoonNodeId", "pendingRewardEnergyCartoon", "prevSubView"}) {
      // A key that was not passed stays absent instead of being stored as null.
      if (QvObject* value = screenParams->objectForKey(key(passed))) back->setObjectForKey(value, key(passed));
    }
    // A missing or non-number value fails the cast and leaves the main menu as target.
    if (auto* previous = dynamic_cast<QvNumber*>(screenParams->objectForKey(key("prevView")))) target = previous->intValue();
  }
  return Krel2View::showScreen(target, back);
}

#pragma once

#include <stdlib.h>

#include "game/store/PurchaseHelper.h"
#include "platform/Paths.h"
#include "qvframework/core/Preferences.h"

// Once per process: a fresh folder (a mkdtemp template) for the data, the bundle and the
// keychain, and a store of preferences over it with the item counters ready.
inline void setUpStoreOnce(char* folderTemplate) {
  static bool ready = [folderTemplate] {
    if (!mkdtemp(folderTemplate)) __builtin_trap();
    Platform::setDataDirectory(folderTemplate);
    Platform::setBundleDirectory(folderTemplate);
    Platform::setKeychainDirectory(folderTemplate);
    Preferences::sharedInstance = (new Preferences())->init();
    PurchaseHelper::init();
    return true;
  }();
  (void)ready;
}

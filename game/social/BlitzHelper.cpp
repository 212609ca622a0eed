#include "game/social/BlitzHelper.h"

#include "game/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"

namespace {

bool blitzAvailable = false;

}  // namespace

bool BlitzHelper::isBlitzAvailable() { return blitzAvailable; }

void BlitzHelper::setBlitzAvailable(bool available) { blitzAvailable = available; }

bool BlitzHelper::isTutorialShown() {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs && prefs->getBool(PREFS_BLITZ_TUTORIAL_SHOWN);
}

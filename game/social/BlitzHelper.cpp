#include "game/social/BlitzHelper.h"

#include <utility>

#include "game/media/SeamLog.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"

namespace {

bool blitzAvailable = false;
std::function<void()> blitzPushOpener;

}  // namespace

bool BlitzHelper::isBlitzAvailable() { return blitzAvailable; }

void BlitzHelper::setBlitzAvailable(bool available) { blitzAvailable = available; }

bool BlitzHelper::isTutorialShown() {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs && prefs->getBool(PREFS_BLITZ_TUTORIAL_SHOWN);
}

bool BlitzHelper::isBlitzReady() { return isBlitzAvailable() && isTutorialShown(); }

void BlitzHelper::showLoginRequiredPopup() { SeamLog::record("BlitzHelper", "showLoginRequiredPopup"); }

void BlitzHelper::handleBlitzPush() {
  if (!isBlitzReady()) return;
  if (blitzPushOpener) blitzPushOpener();
}

void BlitzHelper::setBlitzPushOpener(std::function<void()> opener) { blitzPushOpener = std::move(opener); }

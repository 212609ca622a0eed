/*
 * Decides whether the Blitz mode is open to the player, keeps the listeners for the win count, and
 * passes pop-ups, pushes and shares on to the screens or the system. Its state is static and
 * shared by the whole program. The hooks it calls are installed from outside and tested first, so
 * before installation a call does nothing or answers false.
 */
#include "game/social/BlitzHelper.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/ads/Edition.h"
#include "game/media/SeamLog.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"

namespace {

// The paid edition has no Blitz.
bool blitzEnabled = isFreeToPlayBuild();
std::function<bool()> tutorialUnlocked;

}  // namespace

bool BlitzHelper::isBlitzEnabled() { return blitzEnabled; }

void BlitzHelper::setBlitzEnabled(bool enabled) { blitzEnabled = enabled; }

bool BlitzHelper::isBlitzAvailable() {
  if (!blitzEnabled) return false;
  // The network matters only while the tutorial is still due; once it was shown, the mode stays
  // available offline.
  return isTutorialShown() || (isTutorialPending() && QvNative::getReachabilityStatus() != 0);
}

bool BlitzHelper::isTutorialPending() {
  // The check is tested before it is called, because calling an empty std::function throws.
  return blitzEnabled && !isTutorialShown() && tutorialUnlocked && tutorialUnlocked();
}

void BlitzHelper::setTutorialUnlockedCheck(std::function<bool()> check) { tutorialUnlocked = std::move(check); }

bool BlitzHelper::isTutorialShown() {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs && prefs->getBool(PREFS_BLITZ_TUTORIAL_SHOWN);
}

namespace {
std::vector<BlitzHelper::TimesWonChangedDelegate*>& timesWonDelegates() {
  // Local to the function so that it exists at first use, even if a listener registers during
  // static initialisation.
  static std::vector<BlitzHelper::TimesWonChangedDelegate*> list;
  return list;
}
}  // namespace

int32_t BlitzHelper::getTimesWon() {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs ? prefs->getInt(PREFS_BLITZ_TIMES_WON) : 0;
}

void BlitzHelper::tellTimesWonChanged(int32_t wins) {
  // A copy: a delegate may leave while it is told.
  const std::vector<TimesWonChangedDelegate*> delegates = timesWonDelegates();
  for (TimesWonChangedDelegate* delegate : delegates) delegate->blitzTimesWonChanged(wins);
}

void BlitzHelper::addTimesWonDelegate(TimesWonChangedDelegate* delegate) {
  auto& list = timesWonDelegates();
  // A second registration is ignored, so a delegate is told once per change.
  if (std::find(list.begin(), list.end(), delegate) == list.end()) list.push_back(delegate);
}

void BlitzHelper::removeTimesWonDelegate(TimesWonChangedDelegate* delegate) {
  auto& list = timesWonDelegates();
  list.erase(std::remove(list.begin(), list.end(), delegate), list.end());
}

// Available also covers a tutorial still to be played; the second test rules that case out.
bool BlitzHelper::isBlitzReady() { return isBlitzAvailable() && isTutorialShown(); }

BlitzHelper::Screens& BlitzHelper::screens() {
  static Screens hooks;
  return hooks;
}

void BlitzHelper::showConnectionProblemPopup() {
  if (screens().showConnectionProblem) screens().showConnectionProblem();
}

void BlitzHelper::shareBlitzResult(const std::string& text, const std::string& link) {
  namespace AF = QvNative::ApplicationFunctionality;
  // Systems without the share sheet have no share at all: the social network's own dialogs
  // came with the same release.
  if (!AF::isShareSheetAvailable()) {
    RoadTrace::line("blitz share unavailable");
    return;
  }
  // On a tablet the popover points at the middle of the design screen, where the Blitz popups stand.
  AF::showShareSheet(QvString::createWithStdString(text), QvString::createWithStdString(link), 320, 480, 0, 0);
}

void BlitzHelper::handleBlitzPush() {
  // A push that arrives while the tutorial is still due is dropped, not kept for later.
  if (!isBlitzReady()) return;
  if (screens().routePush) screens().routePush();
}


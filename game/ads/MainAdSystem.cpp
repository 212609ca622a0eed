/*
 * Decides when a native ad banner is fetched, shown and removed, and keeps what it knows in one
 * static State. Screen events enter through processEvent(), which checks that native ads are
 * allowed, stores the place for analytics, lets whatToDo() turn the event into a decision and
 * carries it out. Showing needs a loaded ad: without one, showInView() remembers the view and
 * starts a fetch, and onNativeAdLoaded() finishes the job later. A pause removes the banner
 * through refresh(), and the resume and restore events can bring it back.
 */
#include "game/ads/MainAdSystem.h"

#include <string>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/BannerSystemManager.h"
#include "game/ads/NativeAds.h"
#include "game/media/SeamLog.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/Reachability.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/View.h"

namespace {

constexpr int32_t kPlaceResult = 1;
constexpr int32_t kPlacePause = 2;

struct State {
  NativeBannerHost* host = nullptr;
  bool nativeEnabled = true;
  View* targetView = nullptr;  // not retained: the screens live as long as the root
  bool showOnLoad = false;
  // Set by the first event that passes nativeAllowed(); until then refresh() does not count a
  // banner as shown.
  bool eventProcessed = false;
  bool adLoaded = false;
  bool bannerWasShown = false;
  BaseElement* currentBanner = nullptr;  // retained: its screen may let it go first
  // False at first, and again from the start of a restore until it finishes or the application
  // resumes. A resume that finds it false shows nothing.
  bool restoreArmed = false;
};

State& state() {
  static State s;
  return s;
}

Preferences* prefs() { return Preferences::sharedInstance; }

// The banner's analytics event of the place it shows in: "PAUSEMENU_BANNER_<what>" or
// "LEVWONSCR_BANNER_<what>"; nothing elsewhere.
void logBannerEvent(const char* what) {
  // Without preferences the place is 0 and nothing is logged.
  const int32_t place = prefs() ? prefs()->getInt(ANLTCS_AD_SHOWN_PLACE) : 0;
  const char* screen = place == kPlacePause ? "PAUSEMENU_BANNER_" : place == kPlaceResult ? "LEVWONSCR_BANNER_" : nullptr;
  if (!screen) return;
  AnalyticsSupervisor::instance()->logEventF2pWithParams((std::string(screen) + what).c_str(), [](QvDictionary* parameters) {
    parameters->setObjectForKey(QvString::createWithUtf8("ad", -1), QvString::createWithUtf8("banner_id", -1));
    parameters->setObjectForKey(QvString::createWithUtf8("native", -1), QvString::createWithUtf8("ad_type", -1));
  });
}

// Native ads are on only with the banner service's switch at 1 and without the no-ads bundle.
bool nativeAllowed() {
  if (BannerSystemManager::instance()->getShowAdNative() != 1) return false;
  return !(state().host && state().host->ownsNoAdsBundle());
}

}  // namespace

void MainAdSystem::setHost(NativeBannerHost* host) { state().host = host; }

NativeBannerHost* MainAdSystem::host() { return state().host; }

bool MainAdSystem::processEvent(int32_t event) {
  SeamLog::record("MainAdSystem", "processEvent " + std::to_string(event));
  State& s = state();
  // Checked anew on each event, so a changed switch or a bundle bought meanwhile takes effect at
  // the next one, and a banner still up is removed.
  if (!nativeAllowed()) {
    s.nativeEnabled = false;
    removeNativeBanner(false);
    return false;
  }
  s.nativeEnabled = true;
  s.eventProcessed = true;
  // A press keeps the stored place, since its analytics event still has to name the screen; other
  // events write 1, 2 or 0. The write comes before the decision is carried out because
  // logBannerEvent() reads it when the banner shows.
  if (event != kEventBannerPressed && prefs()) {
    const int32_t place = event == kEventResultShown ? kPlaceResult : event == kEventPauseOpened ? kPlacePause : 0;
    prefs()->setInt(place, ANLTCS_AD_SHOWN_PLACE, false);
  }
  switch (whatToDo(event)) {
    case kRemoveAtOnce:
      removeNativeBanner(true);
      break;
    case kRemove:
      removeNativeBanner(false);
      break;
    case kForgetAndRemove:
      s.adLoaded = false;
      removeNativeBanner(false);
      break;
    case kShowInCurrentView: {
      View* root = View::rootView();
      return showInView(root ? root->getTopmostView() : nullptr);
    }
    case kShowAgain:
      if (s.nativeEnabled && s.targetView) showInView(s.targetView);
      break;
    case kFetch:
      if (s.nativeEnabled) NativeAdsMgr::instance().fetch();
      break;
    case kRefresh:
      refresh();
      break;
    default:
      break;
  }
  return false;
}

// More than a query: it also updates showOnLoad and restoreArmed and logs a press, so it should
// run once per event.
int32_t MainAdSystem::whatToDo(int32_t event) {
  State& s = state();
  if (!s.nativeEnabled) return kNothing;
  const Platform::NetworkStatus network = Platform::networkStatus();
  switch (event) {
    case kEventOwnInterstitial:
      s.showOnLoad = false;
      return kForgetAndRemove;
    case kEventBannerPressed:
      logBannerEvent("PRESSED");
      return kNothing;
    case kEventPauseOpened:
    case kEventShowHere:
    case kEventResultShown:
      s.showOnLoad = true;
      return kShowInCurrentView;
    case kEventPauseLeft:
    case kEventResultLeft:
      s.showOnLoad = false;
      return kRemoveAtOnce;
    // The two fetch triggers depend on the connection: over Wi-Fi a candy eaten fetches, over
    // cellular a level played for a while.
    case kEventCandyEaten:
      return network == Platform::NetworkStatus::ReachableViaWiFi ? kFetch : kNothing;
    case kEventLevelPlayedAWhile:
      return network == Platform::NetworkStatus::ReachableViaCellular ? kFetch : kNothing;
    case kEventApplicationPaused:
      return kRefresh;
    case kEventRestoreStarted:
      s.restoreArmed = false;
      return kNothing;
    case kEventRestoreFinished: {
      s.restoreArmed = true;
      return s.bannerWasShown ? kShowAgain : kNothing;
    }
    case kEventApplicationResumed: {
      // Read before arming. After a pause with a banner up, the order restore started, resumed,
      // restore finished asks for nothing on the resume and for the banner at the finish.
      const bool again = s.bannerWasShown && s.restoreArmed;
      s.restoreArmed = true;
      return again ? kShowAgain : kNothing;
    }
    default:
      return kNothing;
  }
}

bool MainAdSystem::showInView(View* view) {
  State& s = state();
  if (!s.nativeEnabled) return false;
  // Remembered even without an ad, as onNativeAdLoaded() shows a late ad in this view.
  s.targetView = view;
  if (s.adLoaded) return showNativeAd(view);
  NativeAdsMgr::instance().fetch();
  return false;
}

bool MainAdSystem::showNativeAd(View* view) {
  State& s = state();
  if (!s.nativeEnabled || !s.adLoaded || !view) return false;
  // Built before the old banner goes, so a provider with nothing to show leaves the current one in
  // place.
  BaseElement* banner = NativeAdsMgr::instance().createElement();
  if (!banner) return false;
  // One banner at a time: a screen showing it again replaces the one it had.
  if (s.currentBanner) removeNativeBanner(true);
  s.targetView = view;
  view->addChild(banner);
  ScreenSizeMgr::instance().anchorElement(banner, ScreenSizeMgr::kRight | ScreenSizeMgr::kBottom);
  if (banner->getTimeline(NativeAd::kFadeIn)) banner->playTimeline(NativeAd::kFadeIn);
  s.currentBanner = qvRetain(banner);
  // Has to follow the removal above, which ends in hide().
  NativeAdsMgr::instance().show();
  RoadTrace::line("ad shown native");
  logBannerEvent("SHOWN");
  return true;
}

void MainAdSystem::removeNativeBanner(bool immediate) {
  State& s = state();
  if (BaseElement* banner = s.currentBanner) {
    banner->stopAllTimelines();
    ScreenSizeMgr::instance().removeElement(banner);
    // The fade needs both timelines; a banner without them is marked for removal at once.
    // currentBanner is cleared below in either case, so a new banner can appear while the old one
    // still fades.
    if (!immediate && banner->timelinesCount() >= 2) {
      banner->setName(QvString::createWithUtf8("NATIVE_BANNER_TO_REMOVE", -1));
      banner->playTimeline(NativeAd::kFadeOut);
    } else {
      banner->markForRemoval();
    }
    RoadTrace::line("ad closed native value 0");
    // Balances the qvRetain() of showNativeAd(). The call can come from the banner's own close
    // button, so the reference is given up late rather than on the spot.
    qvAutorelease(banner);
  }
  NativeAdsMgr::instance().hide();
  s.currentBanner = nullptr;
}

void MainAdSystem::onNativeAdLoaded() {
  State& s = state();
  if (!s.nativeEnabled) return;
  // Set first, since showNativeAd() refuses while it is false.
  s.adLoaded = true;
  if (s.currentBanner) {
    removeNativeBanner(true);
    showNativeAd(s.targetView);
  } else if (s.showOnLoad && s.targetView) {
    showNativeAd(s.targetView);
  }
}

void MainAdSystem::onNativeAdFailed() {
  RoadTrace::line("ad failed native");
  removeNativeBanner(false);
  state().adLoaded = false;
}

void MainAdSystem::reset() {
  SeamLog::record("MainAdSystem", "reset");
  removeNativeBanner(false);
  state().nativeEnabled = false;
  state().showOnLoad = false;
}

void MainAdSystem::closeBanner() {
  // A closed ad counts as used up: the next showInView() fetches instead of showing it again.
  state().adLoaded = false;
  removeNativeBanner(false);
}

void MainAdSystem::refresh() {
  State& s = state();
  // Worked out before the removal, which clears currentBanner.
  s.bannerWasShown = s.nativeEnabled && s.eventProcessed && s.currentBanner;
  removeNativeBanner(true);
}

BaseElement* MainAdSystem::currentBanner() { return state().currentBanner; }

bool MainAdSystem::isAdLoaded() { return state().adLoaded; }

void MainAdSystem::forgetScreens() {
  State& s = state();
  qvClear(s.currentBanner);
  s.targetView = nullptr;
}

void MainAdSystem::resetForTests() {
  // Gives back the retained banner before the state is overwritten, which would lose the pointer;
  // the host is carried over.
  forgetScreens();
  NativeBannerHost* host = state().host;
  state() = State();
  state().host = host;
}

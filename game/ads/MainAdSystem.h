#pragma once

#include <cstdint>

class BaseElement;
class View;

// What the native banners need of the layers above: the no-ads bundle and its offer.
class NativeBannerHost {
 public:
  virtual ~NativeBannerHost() = default;
  virtual bool ownsNoAdsBundle() const = 0;
  // The no-ads bundle's offer popup in the current view.
  virtual void offerNoAdsBundle() = 0;
};

// The native banners: screen events decide when an ad is fetched, shown in the bottom right
// corner of the current screen, removed or refreshed, and whether native ads are on at all (the
// banner service's switch and the no-ads bundle).
class MainAdSystem {
 public:
  enum ScreenEvent : int32_t {
    kEventOwnInterstitial = 0,
    kEventBannerPressed = 1,
    kEventPauseOpened = 2,
    kEventPauseLeft = 3,
    kEventCandyEaten = 4,
    kEventLevelPlayedAWhile = 5,
    kEventApplicationPaused = 6,
    kEventRestoreStarted = 7,
    kEventRestoreFinished = 8,
    kEventApplicationResumed = 9,
    kEventShowHere = 14,
    kEventResultLeft = 15,
    kEventResultShown = 27,
  };
  // What an event asks for.
  enum Decision : int32_t {
    kNothing = -1,
    kRemoveAtOnce = 0,
    kRemove = 1,
    kForgetAndRemove = 2,
    kShowInCurrentView = 3,
    kShowAgain = 4,
    kFetch = 5,
    kRefresh = 6,
  };

  // Not owned; null: no bundle is owned and none is offered.
  static void setHost(NativeBannerHost* host);
  static NativeBannerHost* host();

  // True only when the event asked for a banner and one was shown.
  static bool processEvent(int32_t event);
  static int32_t whatToDo(int32_t event);
  // Shows the loaded ad in the view, else asks for one (and answers false).
  static bool showInView(View* view);
  static bool showNativeAd(View* view);
  static void removeNativeBanner(bool immediate);
  // From the native ad's download.
  static void onNativeAdLoaded();
  static void onNativeAdFailed();
  // Ads switched off: the banner goes and no event shows one until the switch says so again.
  static void reset();
  // The banner's close button.
  static void closeBanner();
  // The application pauses: the banner goes and comes back on return when it was shown.
  static void refresh();
  // The root goes with its screens: the banner is let go at once, without a word, and the screen
  // it was for forgotten.
  static void forgetScreens();

  // What tests look into.
  static BaseElement* currentBanner();
  static bool isAdLoaded();
  static void resetForTests();
};

/*
 * Decides which ad, if any, a placement event brings, and passes on the news when a network ad
 * ends. whatToDo tries the between-levels banner first and then the counted network ads, whose
 * counters live in the preferences. When an ad ends, the host hears first, then the game's
 * delegate, and onAdShown does the counting last.
 */
#include "game/ads/AdLogic.h"

#include "game/ads/AdSeams.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/MainAdSystem.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

int32_t prefInt(QvString* key) { return prefs() ? prefs()->getInt(key) : 0; }

constexpr int32_t kPlayFromMap = 1;
constexpr int32_t kDefaultPeriod = 5;
constexpr int32_t kInterstitial = 1;
constexpr int32_t kVideo = 2;

}  // namespace

ExtInterstitial::AdLogic::AdLogic(AdLogicHost* host, const AdBannerParameters* banners)
    : host_(host), banners_(banners ? banners : BannerSystemManager::instance()) {}

void ExtInterstitial::AdLogic::showOwnInterstitial() {
  if (host_) host_->showOwnInterstitial();
}

int32_t VantorqAdLogic::whatToDo(int32_t event) {
  if (event != kEventBetweenLevels) return kNoAd;
  const int32_t pack = prefInt(PREFS_CURRENT_PACK);
  const int32_t level = prefInt(PREFS_CURRENT_LEVEL);
  // A pack or level of -1 means none is current. The host must also be in map play, so without a
  // host there is no banner.
  if (pack == -1 || level == -1 || !host() || host()->getPlayMode() != kPlayFromMap) return kNoAd;
  return banners().betweenLevelsBannerAccepts(pack, level) ? kOwnBanner : kNoAd;
}

int32_t MainAdLogic::whatToDo(int32_t event) {
  const int32_t base = VantorqAdLogic::whatToDo(event);
  if (base != kNoAd) return base;
  // The range takes in the events from 29 to 34; menu, pause and result events leave the counter
  // alone.
  if (event < kEventBetweenLevels || event > kEventLevelFlow || !prefs()) return kNoAd;
  if (prefs()->getBool(PREFS_AD_DISABLED)) return kNoAd;
  // The first three levels of the first pack are never counted.
  if (prefInt(PREFS_CURRENT_PACK) == 0 && prefInt(PREFS_CURRENT_LEVEL) < 3) return kNoAd;

  const int32_t adsInSession = prefInt(PREFS_IOS_ADS_IN_SESSION);
  const int32_t video = banners().getShowAdVideo();
  const int32_t interstitial = banners().getShowAdInterstitial();
  int32_t period = banners().getInterstitialsPeriod();
  // Covers a period of 0 or the unsent -1, and keeps the remainder below from dividing by zero.
  if (period < 1) period = kDefaultPeriod;

  // With a period of 5 the stored counter runs 1, 2, 3, 4, 0 and the ad falls on the 0; a period
  // of 1 gives 0 each time. Asking moves the counter, so whatToDo must be called once per
  // opportunity.
  const int32_t counter = (prefInt(PREFS_INTERSTITIAL_ADS_COUNTER) + 1) % period;
  prefs()->setInt(counter, PREFS_INTERSTITIAL_ADS_COUNTER, false);
  if (counter != 0) return kNoAd;

  // adsInSession keeps the value from before this step, so the first ad still sees 0 and may be a
  // video; with both switches on, later ones are interstitials.
  prefs()->setInt(adsInSession + 1, PREFS_IOS_ADS_IN_SESSION, false);
  // A switch the service never sent (-1) counts as on.
  if (interstitial != 0 && video != 0 && adsInSession == 0) return kVideoFirst;
  if (interstitial != 0) return kInterstitialOnly;
  if (video != 0) return kVideoOnly;
  return kNoAd;
}

void MainAdLogic::disableAds() {
  if (prefs()) prefs()->setBool(true, PREFS_AD_DISABLED, false);
  MainAdSystem::reset();
}

void MainAdLogic::onInterstitialFinished() {
  if (host()) {
    host()->cancelAllTouches();
    host()->onInterstitialAdFinished();
  }
  // onInterstitialShown takes no value, so the 1.0f is not used.
  tellDelegate(false, 1.0f);
  onAdShown(kInterstitial);
}

void MainAdLogic::onVideoFinished(float value) {
  if (host()) {
    host()->cancelAllTouches();
    host()->onVideoAdFinished(value);
  }
  tellDelegate(true, value);
  onAdShown(kVideo);
}

void MainAdLogic::tellDelegate(bool video, float value) {
  if (!gameAdDelegate_) return;
  // The delegate may install another one while it is told: only a delegate that is done and
  // still the installed one is dropped.
  AdDelegate* told = gameAdDelegate_.get();
  const bool done = video ? told->onVideoShown(value) : told->onInterstitialShown();
  if (done && gameAdDelegate_.get() == told) gameAdDelegate_.reset();
}

void MainAdLogic::onAdShown(int32_t kind) {
  // The request covers a single ad: it is cleared here, and the next ad counts as automatic unless
  // a screen asks again.
  if (presenterRequested) {
    presenterRequested = false;
    return;
  }
  autoAdShown_ = true;
  // After the process's store is gone (shutting down) nothing is counted.
  if (!prefs()) return;
  const int32_t watched = prefs()->addToInt(PREFS_COUNTER_AUTOADS);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("MAP_AUTOAD_WATCHED", [&](QvDictionary* parameters) {
    parameters->setObjectForKey(QvNumber::numberWithInt(watched), U"autoad_watched"_qs);
    parameters->setObjectForKey(QvString::createWithUtf8(kind == kVideo ? "video" : "interstitial", -1), U"type"_qs);
  });
}

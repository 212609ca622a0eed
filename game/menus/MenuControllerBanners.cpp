// The main menu's full-screen own banner: what its presses lead to and what is reported.
#include <string>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/Banner.h"
#include "game/ads/BannerLinks.h"
#include "game/menus/AnalyticsParams.h"
#include "game/menus/InterstitialBannerButtons.h"
#include "game/menus/MenuController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/Preferences.h"

// Falls back to id 0 without a banner or its data, and to times_shown 0 without preferences, so
// the event still goes out with both parameters.
void MenuController::logInterstitialEvent(const char* event, const InterstitialBanner* banner) {
  const int32_t bannerId = banner && banner->banner() ? banner->banner()->id : 0;
  Preferences* prefs = Preferences::sharedInstance;
  const int32_t timesShown = prefs ? prefs->getInt(INTERSTITIAL_TIMES_SHOWN) : 0;
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [&](QvDictionary* params) {
    AnalyticsParams::putInt(params, "banner_id", bannerId);
    AnalyticsParams::putInt(params, "times_shown", timesShown);
  });
}

void MenuController::onInterstitialBannerShown(InterstitialBanner* banner) {
  // The count goes up before the event reads it, so the report includes this showing: a stored 4
  // goes out as times_shown 5.
  ProgressPrefs::incrementInt(INTERSTITIAL_TIMES_SHOWN);
  logInterstitialEvent("MMENU_INTERSTITIAL_SHOWN", banner);
}

void MenuController::onInterstitialBannerPressed(InterstitialBanner* banner) {
  // A press without banner data ends here, with no link followed, no click counted and no event.
  // For other presses the event carries the number of showings, not the click count raised just
  // before it.
  if (!banner || !banner->banner()) return;
  followBannerLink(banner->banner()->url, "interstitial", [this](const std::string& link) { handleLink(link); });
  ProgressPrefs::incrementInt(INTERSTITIAL_TIMES_CLICKED);
  logInterstitialEvent("MMENU_INTERSTITIAL_PRESSED", banner);
}

Button* MenuController::createActionButton(const BaseBanner* banner) { return createInterstitialActionButton(banner); }

Button* MenuController::createCloseButton(const BaseBanner*) { return createInterstitialCloseButton(); }

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/media/SeamPopup.h"
#include "qvframework/visual/BaseElement.h"

// Stand-ins for the ad services: placement events are recorded and traced, no ad is ever shown,
// and a show asked for ends at once with nothing watched.

bool isPaidBuild();
bool isFreeToPlayBuild();

// Told by the ad logic that the ad it showed has ended; answers whether it took the news.
class AdDelegate {
 public:
  virtual ~AdDelegate() = default;
  virtual bool onVideoShown() = 0;
  virtual bool onInterstitialShown() = 0;
};

// The logic that decides whether an event shows an ad. No ad network exists: it shows one only
// when a test asked for it, and that ad lasts until the test ends it.
class MainAdLogic {
 public:
  // The delegate of the game's ad, owned from here on; null clears it.
  void setGameAdDelegate(std::unique_ptr<AdDelegate> delegate) { gameAdDelegate_ = std::move(delegate); }
  bool hasGameAdDelegate() const { return gameAdDelegate_ != nullptr; }

  // Tests: the next event shows an ad; the ad shown ends (a video or an interstitial), telling
  // the game's ad delegate.
  void showAdOnNextEvent() { adOnNextEvent_ = true; }
  bool isAdShown() const { return adShown_; }
  void endAd(bool video);
  // Tests: back to no ad, none asked for, no delegate.
  void reset() { *this = MainAdLogic(); }

  // Whether this event shows an ad.
  bool takeEvent(int32_t event);

  // An automatic ad was watched in this run.
  bool getFlag() const { return autoAdShown; }
  bool autoAdShown = false;

 private:
  std::unique_ptr<AdDelegate> gameAdDelegate_;
  bool adOnNextEvent_ = false;
  bool adShown_ = false;
};

namespace ExtInterstitial {
class AdSystem {
 public:
  // "ad event N"; whether an ad was shown for it.
  static bool processEvent(int32_t event);
  // The installed ad logic (not owned), else the built-in one that shows no ad unless a test asks.
  static MainAdLogic* adLogic();
  static void setAdLogic(MainAdLogic* logic);
  // Switches the interstitial ads off for the rest of the run (the royal bundle was granted):
  // no event shows one any more.
  static void shutDown();
  static bool isShutDown();
  // Tests: on again.
  static void restartForTests();
};
}  // namespace ExtInterstitial

class ExternalAdsPresenterDelegate {
 public:
  struct Params {
    int64_t context = 0;
    int32_t kind = 0;      // 1 interstitial, 2 video; 0 nothing shown
    float watched = 0;     // of a video, 0..1
  };
  virtual ~ExternalAdsPresenterDelegate() = default;
  virtual void onExternalAdsPreShow(const Params& params) = 0;
  virtual void onExternalAdsPostShow(const Params& params) = 0;
};

class ExternalAdsPresenter {
 public:
  static ExternalAdsPresenter* instance();
  bool isAnyAdAvailable() const { return adKinds != 0; }
  // Bit 2 a video, bit 1 an interstitial.
  int32_t availableAdKinds() const { return adKinds; }
  // Ends at once: the delegate hears the pre- and post-show, with the kind asked for and the
  // watched fraction when an ad is available, else with nothing shown.
  void show(ExternalAdsPresenterDelegate* delegate, int32_t kind, int64_t context);

  // What the stand-in offers: no ad in this edition (tests set other answers).
  int32_t adKinds = 0;
  float watchedFraction = 1.0f;
};

class PromoBanner;
class View;
class XMLNode;

// A banner system of one type and location (interstitial, curtain, more games). None is
// registered while the banner configuration is missing.
class BaseBannerSystem {
 public:
  virtual ~BaseBannerSystem() = default;
  // The manager hands each registered system the root of every configuration it applies.
  virtual void applyConfig(XMLNode* /*configRoot*/) {}
  int32_t type = 0;
  int32_t location = 0;
};

// The own-banner configuration and its banner systems. No banner server is reachable here: the
// configuration has failed to load, carries no settings and lists no applications.
class BannerSystemManager {
 public:
  static BannerSystemManager* instance();
  void requestConfig();
  void registerBannerSystem(BaseBannerSystem* system);
  // The registered system of that type and location; null for none.
  BaseBannerSystem* getBannerSystem(int32_t type, int32_t location) const;
  bool hasCoppaPopupSetting() const { return false; }
  bool isCoppaPopupHidden() const { return false; }
  bool isConfigFailed() const { return true; }
  std::vector<std::string> getAppList() const { return {}; }
  // "bms_game_parameter_show_ad_native"; -1 when absent.
  int32_t getShowAdNative() const { return -1; }
};

// The once-a-day banner: never ready without a configuration.
class DailyBannerSystem {
 public:
  static DailyBannerSystem* instance();
  bool isReady() const { return false; }
  void show();
};

class InterstitialBanner;

// The listener of a full-screen own banner.
class InterstitialBannerDelegate {
 public:
  virtual ~InterstitialBannerDelegate() = default;
  virtual void onInterstitialBannerShown(InterstitialBanner*) {}
  virtual void onInterstitialBannerClosed(InterstitialBanner*) {}
  virtual void onInterstitialBannerPressed(InterstitialBanner*) {}
  virtual void onInterstitialBannerHidden(InterstitialBanner*) {}
};

// The full-screen own banner. With no banner to show it closes as soon as it is shown.
class InterstitialBanner {
 public:
  explicit InterstitialBanner(InterstitialBannerDelegate* delegate) : delegate_(delegate) {}
  void show();

  std::string identifier;
  // Where a press leads: "lk:..." inside the game, else an address.
  std::string link;

 private:
  InterstitialBannerDelegate* delegate_;  // not retained
};

// The main menu's strip of the studio's other games, named "MoreGamesBanner": empty, since the
// more-games banner system is never ready.
class MoreGamesElement : public BaseElement {
 public:
  static constexpr const char* kName = "MoreGamesBanner";
  static MoreGamesElement* create();
  MoreGamesElement* initWith(View* view, BaseBannerSystem* system, BaseElement* container);
};

// The cross-promotion campaign: no campaign runs.
class PromoConfig {
 public:
  static PromoConfig* instance();
  int32_t getState() const { return 0; }
  bool isSiblingReleased() const { return false; }
  bool isFallShown() const { return false; }
  int32_t getOrderId() const { return 0; }
  void fetchDataFromServer();
  void flushDataToServer();
};

// The result screen's box about the sibling product: recorded, shows nothing.
class PromoResultScreenBox : public BaseElement {
 public:
  static PromoResultScreenBox* create();
};

// The cross-promotion campaign's popups: the confirmation (type 1 or 2), the final one, the
// notify-me one and the share one.
class PromoConfirmPopup : public NamedSeamPopup<PromoConfirmPopup> {
 public:
  static constexpr const char* kName = "PromoConfirmPopup";
  PromoConfirmPopup* initWithType(int32_t type);
};

class PromoFinalPopup : public NamedSeamPopup<PromoFinalPopup> {
 public:
  static constexpr const char* kName = "PromoFinalPopup";
};

class PromoNotifyMePopup : public NamedSeamPopup<PromoNotifyMePopup> {
 public:
  static constexpr const char* kName = "PromoNotifyMePopup";
};

class PromoSharePopup : public NamedSeamPopup<PromoSharePopup> {
 public:
  static constexpr const char* kName = "PromoSharePopup";
};

// The listener of a cross-promotion banner (the pause screen moves its column out of the way).
class PromoBannerDelegate {
 public:
  virtual ~PromoBannerDelegate() = default;
  virtual void onPromoBannerOpened() {}
  virtual void onPromoBannerClosed() {}
};

// The cross-promotion banner of a location; there is never one to show (null is legal for every
// caller).
class PromoBanner {
 public:
  static PromoBanner* create(int32_t location, const std::function<bool(int32_t)>& bannerFilter);
  // True when its butterfly has just taken off (the menu hero then watches it).
  bool updateButterfly() { return false; }
  bool isClosed() const { return true; }
};

// The merchandise offers: none are available.
class AmazonShoppingProvider {
 public:
  static AmazonShoppingProvider* instance();
  void requestProducts();
  bool shouldShowTooltip() const { return false; }
  // No merchandise is offered in this edition: the store shows no merchandise tab.
  bool isAvailable() const { return false; }
};

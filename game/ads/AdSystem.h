#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/ads/AdLogic.h"

// One source of full-screen network ads: a mediation placement or the rewarded-video client.
class Krel2AdProtocol {
 public:
  virtual ~Krel2AdProtocol() = default;
  virtual bool canShowAds() const = 0;
  // handler(loaded), once; a newer request replaces an older handler.
  virtual void loadAds(std::function<void(bool)> handler) = 0;
  // Whether an ad started (a source may fail even after saying it was ready); handler(skipped)
  // once a started ad is gone.
  virtual bool showAds(std::function<void(bool)> handler) = 0;
};

namespace ExtInterstitial {

// Makes the ad sources: the application installs the local networks' clients, tests their fakes.
class AdSourceFactory {
 public:
  virtual ~AdSourceFactory() = default;
  virtual std::unique_ptr<Krel2AdProtocol> createInterstitial(const std::string& partnerId,
                                                              const std::string& siteId) = 0;
  virtual std::unique_ptr<Krel2AdProtocol> createRewardedVideo(const std::string& gameId) = 0;
};

// The gateway to full-screen network ads: placement events go through the installed logic, the
// chosen ad shows through one of the sources and its end goes back to the logic.
class AdSystem {
 public:
  // Not owned; null for none (no source then: nothing ever shows).
  static void setSourceFactory(AdSourceFactory* factory);
  // The logic for the rest of the process, without sources (ads disabled).
  static void install(std::unique_ptr<AdLogic> logic);
  // Installs the logic and starts the sources and the video reload timer.
  static void init(std::unique_ptr<AdLogic> logic, bool tablet = false);
  // Whether a network ad started for this event.
  static bool processEvent(int32_t event);
  // kind 1 interstitial, 2 video, 3 the video else the interstitial; whether one started.
  static bool interstitial(int32_t kind);
  // The no-ads bundle: the logic switches ads off and every source goes.
  static void shutdown();
  static bool isShutDown();
  // mask bit 2 a video, else bit 1 an interstitial.
  static bool canShowAds(int32_t mask);
  static void onVideoShown(float value);
  static AdLogic* adLogic();
  // The installed logic when it is the network one.
  static MainAdLogic* mainAdLogic();
  // The daily gift's ad placement never has an ad.
  static bool isDailyGiftAdAvailable() { return false; }
  // Tests: no logic, no source, not started.
  static void resetForTests();
};

}  // namespace ExtInterstitial

// A screen that offers a reward for watching an ad.
class ExternalAdsPresenterDelegate {
 public:
  struct Params {
    int32_t kind = 0;    // 1 interstitial, 2 video; 0 nothing shown
    float value = 0;     // a video: 100 watched to the end, 0 skipped; an interstitial 1
    int64_t context = 0;
  };
  static constexpr float kVideoWatched = 100.0f;

  virtual ~ExternalAdsPresenterDelegate() = default;
  virtual void onExternalAdsPreShow(const Params& params) = 0;
  virtual void onExternalAdsPostShow(const Params& params) = 0;
};

// Shows an ad for a screen and tells it before and after.
class ExternalAdsPresenter {
 public:
  static ExternalAdsPresenter* instance();
  bool isAnyAdAvailable() const;
  // Bit 2 a video, bit 1 an interstitial.
  int32_t availableAdKinds() const;
  // kind 3: whatever is available. When nothing shows after all, the delegate hears the
  // post-show with kind 0 at once.
  void show(ExternalAdsPresenterDelegate* delegate, int32_t kind, int64_t context);
  // The end of an ad; heard only while one shows for a screen.
  void onAdFinished(int32_t kind, float value);
  bool isShowing() const { return showing_; }
  // Tests: idle.
  void reset() { *this = ExternalAdsPresenter(); }

 private:
  void finish(ExternalAdsPresenterDelegate::Params params);

  ExternalAdsPresenterDelegate* delegate_ = nullptr;  // not owned
  int32_t kind_ = 0;
  bool showing_ = false;
  int64_t context_ = 0;
};

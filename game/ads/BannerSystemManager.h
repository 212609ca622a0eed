#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdLogic.h"
#include "game/ads/BannerSystem.h"
#include "game/ads/CurtainBannerSystem.h"
#include "qvframework/resources/XmlDomLoader.h"

class QvData;
class QvString;
class XMLDocument;
class XMLNode;

// The own-banner configuration from the banner feeder: the last reply that carried one is kept
// in the caches folder ("banner_config.xml", byte for byte) with its pictures ("bannerimage_N"),
// handed to every registered banner system, and read for the feeder's game parameters. A reply
// from the network takes effect only once all its pictures are here, fetched one at a time.
class BannerSystemManager : public AdBannerParameters, public LoaderDelegate, public XMLDomLoaderDelegate {
 public:
  static constexpr int32_t kCacheVersion = 4;
  static constexpr const char* kConfigFile = "banner_config.xml";

  // An XML loader that also keeps the bytes it received while its delegate runs, so the reply
  // can be saved exactly as it came.
  class CustomLoader : public XMLDomLoader {
   public:
    static CustomLoader* create();
    void loaderFinished(QvData* received, QvString* source, bool success) override;
    // A plain download (a picture) whose bytes go to pictureDelegate.
    void loadPicture(QvString* requestUrl, LoaderDelegate* pictureDelegate);
    QvData* receivedData = nullptr;  // not retained; set only during the delegate's call
  };

  // Made on first use: clears an older cache format, applies the kept configuration, then asks
  // the feeder.
  static BannerSystemManager* instance();
  // Tests: the next instance() starts again from the caches folder.
  static void resetInstance();
  // The feeder ("http://127.0.0.1:8080"); none (the default) sends nothing.
  static void setServerUrl(const std::string& url);
  static const std::string& serverUrl();
  // How long a feeder request may take (60 s unless the host says otherwise).
  static void setTimeoutSeconds(float seconds);

  BannerSystemManager();
  ~BannerSystemManager() override;
  BannerSystemManager(const BannerSystemManager&) = delete;
  BannerSystemManager& operator=(const BannerSystemManager&) = delete;

  void requestConfig();
  // The address requestConfig sends to, or empty without a feeder.
  std::string buildRequestUrl() const;
  // "curtain:WxH,interstitial:WxH,more_games:WxH[,daily_gift:WxH]" for the resolution class and
  // the screen's height-to-width ratio.
  static std::string sizesParameter(int32_t resolutionClass, float heightToWidth);

  // Replaces any system of the same type and location; one registered after a configuration took
  // effect gets it at once.
  void registerBannerSystem(BaseBannerSystem* system);
  BaseBannerSystem* getBannerSystem(int32_t type, int32_t location) const;
  // A system that goes away is forgotten, so no configuration reaches it afterwards.
  static void systemGone(BaseBannerSystem* system);
  CurtainBannerSystem* getCurtainSystem(int32_t location) const;
  InterstitialBannerSystem* getInterstitialSystem(int32_t location) const;
  MoreGamesBannerSystem* getMoreGamesSystem(int32_t location) const;

  // The feeder's game parameters ("bms_game_parameter_..."): -1 when never carried.
  int32_t getInterstitialsPeriod() const override { return interstitialsPeriod_; }
  int32_t getShowAdVideo() const override { return showAdVideo_; }
  int32_t getShowAdInterstitial() const override { return showAdInterstitial_; }
  int32_t getShowAdNative() const { return showAdNative_; }
  bool betweenLevelsBannerAccepts(int32_t pack, int32_t level) const override;
  std::vector<std::string> getAppList() const { return appList_; }
  bool isCoppaPopupHidden() const { return coppaPopupHidden_; }
  bool hasCoppaPopupSetting() const { return coppaSettingPresent_; }
  // A request has ended (or could not be sent): the age gate may decide without waiting.
  bool isConfigFailed() const { return requestFinished_; }
  // The hash the next request sends back; empty before one was read.
  const std::string& getHash() const { return hash_; }
  bool isLoading() const { return loading_; }

  void xmlLoaderFinished(XMLNode* root, QvString* url, bool success) override;
  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* data, QvString* url, bool success) override;

 private:
  void clearStoredOnVersionChange();
  void applyToSystems();
  void reconcilePictures();
  void downloadNextPicture();

  std::vector<std::pair<std::string, BaseBannerSystem*>> systems_;  // in registration order
  bool loading_ = false;
  CustomLoader* loader_ = nullptr;
  XMLDocument* document_ = nullptr;  // holds config_
  XMLNode* config_ = nullptr;
  std::string hash_;
  std::vector<std::string> appList_;
  std::deque<int32_t> pendingImages_;
  std::vector<int32_t> imagesInUse_;
  bool requestFinished_ = false;
  int32_t interstitialsPeriod_ = -1;
  int32_t showAdNative_ = -1;
  int32_t showAdVideo_ = -1;
  int32_t showAdInterstitial_ = -1;
  bool coppaPopupHidden_ = false;
  bool coppaSettingPresent_ = false;
};

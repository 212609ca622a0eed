#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/ads/NativeAds.h"
#include "qvframework/core/TimerQueue.h"
#include "qvframework/ui/ButtonDelegate.h"

namespace Platform::Ads {
class MediationNativeAd;
}
class MediatedNativeAd;

// Downloads one native ad of the mediation network and its icon, keeps it fresh (a new download
// 25 s after each success) and reports its impression once.
class KREL2NativeAd {
 public:
  enum State : int32_t { kIdle = 0, kDownloading = 1, kValid = 2, kFailed = 3 };
  static constexpr double kRefreshSeconds = 25.0;
  static constexpr double kAfterPageSeconds = 3.0;

  // Fetches a picture and decodes it off the main loop; done(image or null) on the main loop.
  using IconFetcher = std::function<void(const std::string& url, std::function<void(std::shared_ptr<const ExternalImage>)> done)>;
  static void setIconFetcher(IconFetcher fetcher);

  explicit KREL2NativeAd(MediatedNativeAd* owner);
  ~KREL2NativeAd();
  KREL2NativeAd(const KREL2NativeAd&) = delete;
  KREL2NativeAd& operator=(const KREL2NativeAd&) = delete;

  void startDownload();
  // The network's impression, once per download and only with a valid ad.
  void logImpression();
  // The network's click handling: its page stops the refresh while it shows.
  void click();
  void stopTimer();

  int32_t state() const { return state_; }
  bool impressionLogged() const { return impressionLogged_; }
  double timerEvent() const { return timerEvent_; }

 private:
  void onLoaded(bool loaded, int32_t download);
  void onIcon(std::shared_ptr<const ExternalImage> icon, int32_t download);
  void fail();
  void startTimer(double seconds);

  MediatedNativeAd* owner_;
  std::unique_ptr<Platform::Ads::MediationNativeAd> nativeAd_;
  int32_t state_ = kIdle;
  bool impressionLogged_ = false;
  double timerEvent_ = 0;
  QvF::TimerQueue::TimerId timer_ = 0;
  int32_t download_ = 0;
  // Answers from the worker find out through it whether the wrapper still exists.
  std::shared_ptr<KREL2NativeAd*> self_;
};

// The mediation network's native ads as a banner provider.
class MediatedNativeAd : public NativeAd, public ButtonDelegate {
 public:
  static constexpr int32_t kTouchTag = 12345;
  static constexpr int32_t kAtlas = 200;
  static MediatedNativeAd& instance();

  BaseElement* createElement() override;
  void fetch() override;
  bool isReady() const override;
  void show() override;
  void hide() override;
  void onButtonPressed(int32_t buttonId) override;

  // From the wrapper: the loaded ad.
  void setRecord(std::unique_ptr<NativeAdRecord> record);
  const NativeAdRecord* record() const { return record_.get(); }
  KREL2NativeAd* wrapper() const { return wrapper_.get(); }
  // The frame quad the next banner takes: 9, 11, 10 in turn.
  static int32_t nextFrameQuad();
  void resetForTests();

 private:
  MediatedNativeAd() : NativeAd("MediatedNativeAd") {}
  std::unique_ptr<KREL2NativeAd> wrapper_;
  std::unique_ptr<NativeAdRecord> record_;
  bool clickAreaShown_ = false;
};

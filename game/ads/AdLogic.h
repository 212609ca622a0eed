#pragma once

#include <cstdint>
#include <memory>

// Told by the ad logic that the ad it showed has ended; true means "done": the logic then
// destroys the delegate and forgets it.
class AdDelegate {
 public:
  virtual ~AdDelegate() = default;
  virtual bool onVideoShown(float value) = 0;
  virtual bool onInterstitialShown() = 0;
};

// What the ad logic reads of the banner service: its game parameters (-1 when the service never
// sent one) and whether the between-levels banner system takes a level (pack and level from 0).
class AdBannerParameters {
 public:
  virtual ~AdBannerParameters() = default;
  virtual int32_t getInterstitialsPeriod() const = 0;
  virtual int32_t getShowAdVideo() const = 0;
  virtual int32_t getShowAdInterstitial() const = 0;
  virtual bool betweenLevelsBannerAccepts(int32_t pack, int32_t level) const = 0;
};

// What the ad logic needs of the screens above it; the root controller is the one installed.
class AdLogicHost {
 public:
  virtual ~AdLogicHost() = default;
  // The root controller's play mode (1: a level played from the map).
  virtual int32_t getPlayMode() const = 0;
  virtual void cancelAllTouches() = 0;
  // The ends of network ads, told to the ads presenter.
  virtual void onInterstitialAdFinished() = 0;
  virtual void onVideoAdFinished(float value) = 0;
  // The game's own between-levels banner, when the level screen is on top.
  virtual void showOwnInterstitial() = 0;
};

namespace ExtInterstitial {

// Decides what a placement event shows.
class AdLogic {
 public:
  // Placement events that screens post.
  enum Event : int32_t {
    kEventIntroLeft = 21,
    kEventMainMenu = 22,
    kEventIntroShown = 23,
    kEventLoading = 24,
    kEventPauseOpened = 25,
    kEventPauseButton = 26,
    kEventResultShown = 27,
    kEventResultButton = 28,
    kEventBetweenLevels = 29,
    kEventRestart = 30,
    kEventModeSwitch = 31,
    kEventLevelFlow = 34,
  };
  // What the ad system does for an event.
  enum Action : int32_t {
    kVideoElseInterstitial = 0,
    kVideoOnly = 1,
    kNothing = 2,
    kInterstitialOnly = 3,
    kVideoFirst = 4,
    kOwnBanner = 5,
    kNothingVisible = 6,
    kNothingVisibleToo = 7,
    kNoAd = 8,
  };

  // Null parameters read the banner system manager's.
  AdLogic(AdLogicHost* host, const AdBannerParameters* banners);
  virtual ~AdLogic() = default;

  virtual int32_t whatToDo(int32_t event) = 0;
  virtual void disableAds() {}
  virtual void onInterstitialFinished() {}
  virtual void showOwnInterstitial();
  virtual void onVideoFinished(float /*value*/) {}

  // The host is going away.
  void forgetHost(const AdLogicHost* host) {
    if (host_ == host) host_ = nullptr;
  }

 protected:
  AdLogicHost* host() const { return host_; }
  const AdBannerParameters& banners() const { return *banners_; }

 private:
  AdLogicHost* host_;  // not owned; null for none
  const AdBannerParameters* banners_;
};

}  // namespace ExtInterstitial

// The base rule: only the game's own banner between levels.
class VantorqAdLogic : public ExtInterstitial::AdLogic {
 public:
  using AdLogic::AdLogic;
  int32_t whatToDo(int32_t event) override;
};

// Network ads every n-th opportunity among the level events, never in the first levels nor once
// ads are off, a video first in a session; counts the automatic ads watched.
class MainAdLogic : public VantorqAdLogic {
 public:
  using VantorqAdLogic::VantorqAdLogic;
  int32_t whatToDo(int32_t event) override;
  void disableAds() override;
  void onInterstitialFinished() override;
  void onVideoFinished(float value) override;

  // kind: 1 interstitial, 2 video.
  void onAdShown(int32_t kind);
  // Owned from here on; null clears it. The old one is dropped.
  void setGameAdDelegate(std::unique_ptr<AdDelegate> delegate) { gameAdDelegate_ = std::move(delegate); }
  bool hasGameAdDelegate() const { return gameAdDelegate_ != nullptr; }
  // An automatic ad has finished since launch.
  bool getAutoAdShown() const { return autoAdShown_; }
  bool getFlag() const { return getAutoAdShown(); }

  // The next ad was asked for by a screen (not counted as automatic).
  bool presenterRequested = false;

 private:
  void tellDelegate(bool video, float value);

  bool autoAdShown_ = false;
  std::unique_ptr<AdDelegate> gameAdDelegate_;
};

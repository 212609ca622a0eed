#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/ads/AdSystem.h"

// Ad sources that answer as a test sets them: ready or not, loads that succeed or fail, shows
// that end when the test says (or at once).
struct FakeAdSource : Krel2AdProtocol {
  bool ready = false;
  bool loads = false;        // a load asked for succeeds (and the source becomes ready)
  bool showFails = false;    // said ready, yet nothing shows
  bool endAtOnce = false;    // a shown ad ends inside showAds
  bool skipped = false;      // how a shown ad ends
  int loadsAsked = 0;
  int shows = 0;
  std::function<void(bool)> pendingShow;

  bool canShowAds() const override { return ready; }
  void loadAds(std::function<void(bool)> handler) override {
    ++loadsAsked;
    if (loads) ready = true;
    handler(loads);
  }
  bool showAds(std::function<void(bool)> handler) override {
    if (!ready || showFails) return false;
    ++shows;
    pendingShow = std::move(handler);
    if (endAtOnce) end();
    return true;
  }
  // The shown ad goes away.
  void end() {
    if (!pendingShow) return;
    auto handler = std::move(pendingShow);
    pendingShow = nullptr;
    handler(skipped);
  }
};

// Hands out the three sources the ad system asks for, kept for the test to steer.
struct FakeAdSources : ExtInterstitial::AdSourceFactory {
  FakeAdSource* interstitial = nullptr;
  FakeAdSource* videoInterstitial = nullptr;
  FakeAdSource* rewardedVideo = nullptr;
  // Set before the system starts: how the sources are made.
  FakeAdSource interstitialLooks, videoInterstitialLooks, rewardedVideoLooks;

  std::unique_ptr<Krel2AdProtocol> createInterstitial(const std::string&, const std::string&) override {
    auto source = std::make_unique<FakeAdSource>(interstitial ? videoInterstitialLooks : interstitialLooks);
    (interstitial ? videoInterstitial : interstitial) = source.get();
    return source;
  }
  std::unique_ptr<Krel2AdProtocol> createRewardedVideo(const std::string&) override {
    auto source = std::make_unique<FakeAdSource>(rewardedVideoLooks);
    rewardedVideo = source.get();
    return source;
  }
};

// The ad system over fakes: bit 1 of kinds an interstitial, bit 2 a video (from the rewarded-video
// client), each shown ad ending at once (skipped as asked).
struct FakeAds {
  FakeAdSources sources;

  // The sources the next start of the ad system (the root controller's) makes.
  void prepare(int32_t kinds, bool skipped = false) {
    sources.interstitial = sources.videoInterstitial = sources.rewardedVideo = nullptr;
    sources.interstitialLooks.ready = (kinds & 1) != 0;
    sources.rewardedVideoLooks.ready = (kinds & 2) != 0;
    for (FakeAdSource* looks : {&sources.interstitialLooks, &sources.rewardedVideoLooks}) {
      looks->endAtOnce = true;
      looks->skipped = skipped;
    }
    ExtInterstitial::AdSystem::setSourceFactory(&sources);
  }
  // Starts the ad system now, with a new logic.
  void start(int32_t kinds, AdLogicHost* host, bool skipped = false) {
    prepare(kinds, skipped);
    ExtInterstitial::AdSystem::init(std::make_unique<MainAdLogic>(host, nullptr));
  }
  // 1 or 2: the kind of the ads shown so far; 0 none, 3 both.
  int32_t shownKinds() const {
    return (sources.interstitial && sources.interstitial->shows ? 1 : 0) |
           (sources.rewardedVideo && sources.rewardedVideo->shows ? 2 : 0);
  }
  ~FakeAds() {
    ExtInterstitial::AdSystem::resetForTests();
  }
};

// The level's ad steps: the interstitial between a level event and what follows, the game's own
// banner, the pause screen's promo links and the rewarded ad that refills energy.
#include <memory>

#include "game/media/SoundMgr.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/Banner.h"
#include "game/ads/BannerLinks.h"
#include "game/ads/BannerSystem.h"
#include "game/ads/BannerSystemManager.h"
#include "game/ads/InterstitialBanner.h"
#include "game/menus/AnalyticsParams.h"
#include "game/menus/GameController.h"
#include "game/menus/InterstitialBannerButtons.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/play/PauseScreen.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/EnergyHelper.h"
#include "game/menus/store/InAppStore.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

void raise(QvString* key) {
  if (prefs()) prefs()->addToInt(key);
}

// Holds the continuation of an ad step until the ad logic says the ad has ended; then the
// controller runs it on its next frame.
class GameAdDelegate : public AdDelegate {
 public:
  GameAdDelegate(GameController* controller, std::function<void()> next) : controller_(controller), next_(std::move(next)) {}
  bool onVideoShown(float) override { return handOver(); }
  bool onInterstitialShown() override { return handOver(); }

 private:
  bool handOver() {
    controller_->queueContinuation(std::move(next_));
    return true;
  }
  GameController* controller_;
  std::function<void()> next_;
};

// The rewarded ad's kind: video when a video is there (both counting as video), else banner.
constexpr int32_t kVideo = 2;

int32_t energyRewardFor(int32_t kind) {
  return kind == kVideo ? EnergyHelper::getVideoAdReward() : EnergyHelper::getBannerAdReward();
}

}  // namespace

void GameController::processAdEventAndContinue(int32_t, std::function<void()> next) {
  // Play goes on: the level thaws, paused sounds come back, the continuation runs.
  auto goOn = [this](const std::function<void()>& then) {
    modalShown = false;
    MenuSounds::resumePaused();
    if (then) then();
  };
  if (ProgressPrefs::isAdDisabled()) {
    goOn(next);
    ExtInterstitial::AdSystem::processEvent(kLevelFlowAdEvent);
    return;
  }
  MainAdLogic* logic = ExtInterstitial::AdSystem::mainAdLogic();
  if (logic) logic->setGameAdDelegate(nullptr);
  const bool shown = ExtInterstitial::AdSystem::processEvent(kLevelFlowAdEvent);
  if (!shown || !logic) {
    goOn(next);
    return;
  }
  MenuSounds::pauseAll();
  modalShown = true;
  awaitingAd = true;
  logic->setGameAdDelegate(std::make_unique<GameAdDelegate>(this, [goOn, next]() { goOn(next); }));
}

// ---- The game's own banner between levels ----

void GameController::showOwnBanner() {
  InterstitialBannerSystem* system = BannerSystemManager::instance()->getInterstitialSystem(kBannerBetweenLevels);
  if (BaseBanner* banner = system ? system->chooseBanner() : nullptr) {
    addChild(InterstitialBanner::createWithBanner(banner, this));
    return;
  }
  // No banner to show after all: a Next that waits for the banner's close goes on now, or the
  // result screen would answer it never again.
  if (nextLevelAfterBanner) {
    nextLevelAfterBanner = false;
    GameState::instance().goToNextLevel();
  }
}

void GameController::onInterstitialBannerShown(InterstitialBanner* banner) {
  modalShown = true;
  scene->touchFlags &= ~kTouchable;
  MenuSounds::pauseAll();
  raise(ANLTCS_AD_INTERSTITIAL_times_shown);
  raise(INTERSTITIAL_TIMES_SHOWN);
  const std::string identifier = banner && banner->banner() ? std::to_string(banner->banner()->id) : std::string();
  AnalyticsSupervisor::instance()->logEventF2pWithParams("LEVWONSCR_INTERSTITIAL_SHOWN", [&](QvDictionary* params) {
    fillAnalyticsParamsF2p(params, "LEVWONSCR_INTERSTITIAL_SHOWN");
    AnalyticsParams::putText(params, "banner_id", identifier);
  });
}

void GameController::onInterstitialBannerHidden(InterstitialBanner*) {
  scene->touchFlags |= kTouchable;
  if (nextLevelAfterBanner) {
    nextLevelAfterBanner = false;
    GameState::instance().goToNextLevel();
  } else if (!pauseScreen->isShown()) {
    modalShown = false;
    MenuSounds::resumePaused();
  }
}

void GameController::onInterstitialBannerPressed(InterstitialBanner* banner) {
  if (!banner || !banner->banner()) return;
  followBannerLink(banner->banner()->url, "interstitial", [this](const std::string& link) { onPromoBannerLink(link); });
  raise(INTERSTITIAL_TIMES_CLICKED);
  const std::string identifier = std::to_string(banner->banner()->id);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("LEVWONSCR_INTERSTITIAL_PRESSED", [&](QvDictionary* params) {
    fillAnalyticsParamsF2p(params, "LEVWONSCR_INTERSTITIAL_PRESSED");
    AnalyticsParams::putText(params, "banner_id", identifier);
  });
}

Button* GameController::createActionButton(const BaseBanner* banner) { return createInterstitialActionButton(banner); }

Button* GameController::createCloseButton(const BaseBanner*) { return createInterstitialCloseButton(); }

// ---- The pause screen's promo banner ----

void GameController::onPromoBannerLink(const std::string& link) {
  if (link == "lk:hints") {
    // As the HUD's hint button: the hint, paid once per level and mode.
    onGameHudEvent(GameHud::kHint);
    return;
  }
  if (prefs()) {
    prefs()->setString(U"levmenu"_qs, ANLTCS_SHOP_EVENTS_from, false);
    prefs()->setInt(ProgressPrefs::getCurrentPack() + 1, ANLTCS_SHOP_EVENTS_box, false);
    prefs()->setInt(ProgressPrefs::getCurrentLevel() + 1, ANLTCS_SHOP_EVENTS_level, false);
  }
  if (InAppStore* store = InAppStore::createForLink(link)) {
    store->closedDelegate = this;
    setOverlay(store);
  }
}

std::string GameController::promoLevelMission() const {
  return std::to_string(analyticsLevelNumber(false)) + "_" + std::to_string(GameState::instance().getMode() + 1);
}

void GameController::onPromoBannerOpened() {
  if (prefs()) prefs()->setBool(true, PREFS_OPEN_PROMOBANNER, false);
}

void GameController::onPromoBannerClosed() {
  if (prefs()) prefs()->setBool(false, PREFS_OPEN_PROMOBANNER, false);
}

// ---- The rewarded ad for energy ----

void GameController::onWatchAdForEnergy() {
  ExternalAdsPresenter* presenter = ExternalAdsPresenter::instance();
  if (!presenter->isAnyAdAvailable()) return;
  const int32_t kinds = presenter->availableAdKinds();
  const int32_t kind = kinds == 3 ? kVideo : kinds;
  presenter->show(this, kind, energyRewardFor(kind));
}

void GameController::onExternalAdsPreShow(const Params&) {
  MenuSounds::pauseAll();
  raise(PREFS_ADS_VIDEO_WATCHED);
}

void GameController::onExternalAdsPostShow(const Params& params) {
  MenuSounds::resumeAfterAd();
  Popup* popup = nullptr;
  // Nothing was shown, or a video was left before its end: no energy.
  if (params.kind == 0 || (params.kind == kVideo && params.value < kVideoWatched)) {
    popup = Krel2Popup::createAdNotCompletedPopup(nullptr);
    RoadTrace::line("ad energy refused: watched " + std::to_string(static_cast<int>(params.value)) + " %");
  } else {
    const int32_t reward = energyRewardFor(params.kind);
    EnergyHelper::add(reward);
    popup = Krel2Popup::createAdsGiftPopup(reward, 0, nullptr);
    RoadTrace::line("ad energy paid " + std::to_string(reward));
  }
  popup->showInCurrentView();
}

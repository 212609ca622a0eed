// The map's ads: the ad spot's offer of coins, the out-of-energy popup's ad for energy, and what
// an ad pays when it ends; and the outro movie of a finished game.
#include "game/ads/AnalyticsSupervisor.h"
#include "game/media/SoundMgr.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MapSelectController.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/EnergyHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/RoyalBundle.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"

namespace {

// Turns map taps into ads and ads into coins or energy. The offer is built from the ad kinds
// available at that moment, and its kind and amounts wait in the videoOffer fields until a button
// is pressed. Reward type and amount then travel through the ads presenter packed in one 64-bit
// context, so the end-of-ad callback pays from that context and not from the fields. The energy
// popup takes the same route without an offer. The outro works alike: the controller registers as
// the movie's delegate, and the finish callback does the rest.
constexpr int32_t kCoins = 1, kEnergy = 2;
constexpr int32_t kInterstitial = 1, kVideo = 2;
constexpr int32_t kOfferEnergyButton = 1, kOfferCoinsButton = 2, kOfferCloseButton = 3;

void log(const char* event) { AnalyticsSupervisor::instance()->logEventF2p(event); }

// The low half holds the type and the high half the amount; shifting as unsigned keeps a sign bit
// from spreading.
int32_t typeOf(int64_t context) { return static_cast<int32_t>(static_cast<uint64_t>(context) & 0xffffffffu); }
int32_t amountOf(int64_t context) { return static_cast<int32_t>(static_cast<uint64_t>(context) >> 32); }

// A video when one is ready (both kinds: the video), else the interstitial.
int32_t chosenKind(int32_t kinds) { return kinds == 3 ? kVideo : kinds; }
// The kinds act as a bit mask: 1 interstitial, 2 video, 3 both.
bool videoReady(int32_t kinds) { return kinds == 2 || kinds == 3; }

constexpr int32_t kOutroMovie = 4;

// Null without an application, or when its movieMgr is not a MovieMgr, so callers must check.
MovieMgr* movieMgr() {
  QvF::Application* app = QvF::Application::instance();
  return app ? dynamic_cast<MovieMgr*>(app->movieMgr) : nullptr;
}

}  // namespace

int64_t MapSelectController::adContext(int32_t type, int32_t amount) {
  // Both values pass through uint32_t so that a negative type cannot overwrite the amount's half.
  // Type 1 with amount 25 gives 25 * 2^32 + 1 = 107374182401, which typeOf and amountOf split back
  // into 1 and 25.
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(amount)) << 32) |
                              static_cast<uint32_t>(type));
}

void MapSelectController::onAdSpotPressed() {
  if (isFreeToPlayBuild() && RoyalBundleElement::isBought()) {
    QvDictionary* params = QvDictionary::create();
    params->setObjectForKey(QvBool::create(true), U"backToMenu"_qs);
    openCartoon(nullptr, params);
    return;
  }
  showVideoOfferPopup();
}

void MapSelectController::showVideoOfferPopup() {
  ExternalAdsPresenter* presenter = ExternalAdsPresenter::instance();
  if (!presenter->isAnyAdAvailable()) {
    Krel2Popup::createNoVideoPopup(nullptr)->showInCurrentView();
    return;
  }
  // One reading of the kinds sets both the coins promised and the ad played later, so the two
  // agree.
  const int32_t kinds = presenter->availableAdKinds();
  const int32_t coins = videoReady(kinds) ? QvCoinsHelper::getVideoAdFromMapReward() : QvCoinsHelper::getBannerAdFromMapReward();
  videoOfferPopup = Krel2Popup::createVideoOfferPopup(0, coins, this);
  videoOfferPopup->showInCurrentView();
  videoOfferKind = chosenKind(kinds);
  videoOfferEnergy = 0;
  videoOfferCoins = coins;
  log("MAP_ADSPOPUP_SHOWN");
}

void MapSelectController::answerVideoOffer(int32_t button) {
  if (button == kOfferCloseButton) {
    log("MAP_ADSPOPUP_CLOSED");
  } else if (button == kOfferCoinsButton || button == kOfferEnergyButton) {
    log("MAP_ADSPOPUP_PRESSED");
    // Button ids and reward types run in opposite order: button 2 is coins, which is type 1, and
    // button 1 is energy, which is type 2. Passing the id straight through would pay the wrong
    // reward.
    const int64_t context = button == kOfferCoinsButton ? adContext(kCoins, videoOfferCoins) : adContext(kEnergy, videoOfferEnergy);
    ExternalAdsPresenter::instance()->show(this, videoOfferKind, context);
  }
  if (videoOfferPopup) videoOfferPopup->hide();
  videoOfferPopup = nullptr;
}

void MapSelectController::onEnergyPopupVideo() {
  ExternalAdsPresenter* presenter = ExternalAdsPresenter::instance();
  if (presenter->isAnyAdAvailable()) {
    const int32_t kinds = presenter->availableAdKinds();
    const int32_t amount = videoReady(kinds) ? EnergyHelper::getVideoAdReward() : EnergyHelper::getBannerAdReward();
    presenter->show(this, chosenKind(kinds), adContext(kEnergy, amount));
  }
  log("MAP_ENERGYADS_ADDED");
}

void MapSelectController::onExternalAdsPreShow(const Params& params) {
  // Sound is paused for videos alone; the post-show callback resumes it under the same condition,
  // so the two must change together.
  if (params.kind != kVideo) return;
  MenuSounds::pauseAll();
}

void MapSelectController::onExternalAdsPostShow(const Params& params) {
  const int32_t type = typeOf(params.context), amount = amountOf(params.context);
  bool pay = true;
  if (params.kind == kVideo) {
    MenuSounds::resumeAfterAd();
    // An interstitial skips this test and keeps pay true.
    pay = params.value >= kVideoWatched;
    if (!pay) Krel2Popup::createAdNotCompletedPopup(nullptr)->showInCurrentView();
  }
  if (pay) {
    // An ad of another kind pays like an unknown context: nothing.
    const bool shown = params.kind == kInterstitial || params.kind == kVideo;
    int32_t energy = 0, coins = 0;
    if (shown && type == kEnergy && amount >= 1) {
      EnergyHelper::add(amount);
      energy = amount;
    } else if (shown && type == kCoins) {
      QvCoinsHelper::increment(amount, false, "map_ads");
      coins = amount;
    } else {
      QvCoinsHelper::increment(0, false, "map_ads");
    }
    Krel2Popup::createAdsGiftPopup(energy, coins, this)->showInCurrentView();
  }
  ProgressPrefs::incrementInt(PREFS_ADS_VIDEO_WATCHED);
  if (type == kCoins) {
    AnalyticsSupervisor::instance()->logEventF2pWithParams("MAP_AD_WATCHED", [amount](QvDictionary* parameters) {
      parameters->setObjectForKey(QvNumber::numberWithInt(amount), U"coins_earned"_qs);
    });
  } else {
    log("MAP_AD_WATCHED");
  }
}

void MapSelectController::playOutro() {
  MovieMgr* movies = movieMgr();
  ResourceMgr* resources = QvF::Application::instance() ? QvF::Application::instance()->resourceMgr : nullptr;
  if (!movies || !resources) return;
  // Set before playback starts, so that the end of the movie is reported here.
  movies->delegate = this;
  movies->playURL(resources->getResourceFileName(kOutroMovie));
}

void MapSelectController::onMovieFinished(QvString*) {
  if (MovieMgr* movies = movieMgr()) movies->delegate = nullptr;
  // Cleared when the movie ends, not when it starts; if playOutro returns early, the flag stays as
  // it was.
  ProgressPrefs::setShouldPlayOutro(false);
  MenuSounds::play(kMenuMusic);
  Krel2Popup::createGameCompletedPopup()->showInCurrentView();
}

// The map's offers after its unlocks: one popup at most, the first test of the chain that
// succeeds; each offer disarms itself when built, so it is made once.
#include "game/ads/AdSeams.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MapSelectController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzHelper.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/menus/popups/SalePopups.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"

namespace {

// Picks, shows and logs the map's sale and gift popups. tryToShowSomePopup first makes sure the
// map is free, then takes one popup from chooseOffer, keeps it in currentPopup and shows it with
// the map as its delegate. The player's answer comes back through onSalePopupOpenStore,
// popupClosePressed or answerOffer, which tell the popups apart by name. What was offered and how
// often is read from the preferences; only the bundle offer is remembered in a static instead.
constexpr int32_t kGiftText = 203;
constexpr int32_t kStoreAtlas = 235, kTeleportQuad = 28;
constexpr int32_t kGiftTeleports = 3;

// Used below without a null check, so the shared preferences must exist before the map asks for an
// offer.
Preferences* prefs() { return Preferences::sharedInstance; }

QvString* product(const char* shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }

// One more on the counter; the new count.
int32_t countUp(QvString* key) {
  return prefs()->addToInt(key);
}

void logTimes(const char* event, QvString* counter) {
  // Reads the counter as it stands, so a showing has to count up first: the first one then logs 1,
  // and its press or close logs 1 again because answers do not count.
  const int32_t times = prefs()->getInt(counter);
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [times](QvDictionary* parameters) {
    parameters->setObjectForKey(QvNumber::numberWithInt(times), U"times"_qs);
  });
}

void log(const char* event) { AnalyticsSupervisor::instance()->logEventF2p(event); }

bool named(const Popup* popup, const char* name) {
  // A null popup or one without a name matches nothing, which lets callers test without checking
  // first.
  return popup && popup->name && popup->name->toStdString() == name;
}

// The sale popups' events by the popup's name, for their buy (0) and close (1) buttons.
void logSaleAnswer(const Popup* popup, bool closed) {
  // The tests are independent, and a popup with a name not listed here logs nothing.
  if (named(popup, FingertraceSalePopup::kName)) log(closed ? "CUSTOM_20LEVELSALE_CLOSED" : "CUSTOM_20LEVELSALE_PRESSED");
  if (named(popup, CoinsSalePopup::kName)) log(closed ? "CUSTOM_50LEVELSALE_CLOSED" : "CUSTOM_50LEVELSALE_PRESSED");
  if (named(popup, HatSalePopup::kName)) {
    logTimes(closed ? "CUSTOM_ENERGYWAITING_CLOSED" : "CUSTOM_ENERGYWAITING_PRESSED", PREFS_COUNTER_ENERGY_WAITING_POPUP);
  }
  if (named(popup, PowerupSalePopup::kName)) {
    logTimes(closed ? "CUSTOM_PUFINISHED_CLOSED" : "CUSTOM_PUFINISHED_PRESSED", PREFS_COUNTER_NO_PU_POPUP);
  }
}

}  // namespace

bool MapSelectController::bundleOfferedThisSession = false;

// The order of the tests is the priority, so moving a block changes which offer wins. Choosing has
// lasting effects, such as raised counters, logged events and a gift already paid, so the caller
// must show what it gets. Returns null when no test succeeds.
Popup* MapSelectController::chooseOffer() {
  const int32_t won = ProgressPrefs::getLevelsWonCount();
  MainAdLogic* adLogic = ExtInterstitial::AdSystem::mainAdLogic();
  if (isFreeToPlayBuild() && adLogic && !bundleOfferedThisSession && adLogic->getFlag() &&
      !prefs()->getBool(PREFS_AD_DISABLED)) {
    bundleOfferedThisSession = true;
    return SuperiorBundlePopup::create()->initWith();
  }
  if (won >= 9 && !prefs()->getBool(PREFS_TARGETSALE_FACEBOOK_POPUP) && !prefs()->getBool(PREFS_FACEBOOK_FIRST_TIME_LOGIN) &&
      ProgressPrefs::isUnrestrictedUser() && isNotIOS5()) {
    log("CUSTOM_FACEBOOKPOPUP_SHOWN");
    return Krel2Popup::createFacebookConnectPopup(this);
  }
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  if (root && root->energyEmptyAtLaunch && !prefs()->getBool(PREFS_TARGETSALE_HAT_POPUP) &&
      PurchaseHelper::getAmount(product("hat3")) == 0) {
    Popup* popup = HatSalePopup::create()->initWithDelegate(this);
    // Counted before the event is logged, so that the event includes this showing.
    countUp(PREFS_COUNTER_ENERGY_WAITING_POPUP);
    logTimes("CUSTOM_ENERGYWAITING_SHOWN", PREFS_COUNTER_ENERGY_WAITING_POPUP);
    return popup;
  }
  if (won >= 19) {
    if (!prefs()->getBool(PREFS_TARGETSALE_FINGERTRACE_POPUP) && PurchaseHelper::getAmount(product("fingertrace2")) == 0) {
      log("CUSTOM_20LEVELSALE_SHOWN");
      return FingertraceSalePopup::create()->initWithDelegate(this);
    }
    // Reached only when the fingertrace offer above is ruled out by its flag or by owning the
    // product. A player with 49 wins and neither of these still gets the fingertrace sale first.
    if (won >= 49 && QvCoinsHelper::getCoinsBought() == 0 && !prefs()->getBool(PREFS_TARGETSALE_COINS_POPUP)) {
      log("CUSTOM_50LEVELSALE_SHOWN");
      return CoinsSalePopup::create()->initWithDelegate(this);
    }
  }
  const double giftTime = prefs()->getDouble(PREFS_TARGETSALE_USER_GIVEUP_GIFT_TIMESTAMP);
  // A time of 0 means no gift is scheduled. Otherwise the moment must have passed: a stamp of 1000
  // pays at 1001 but not at exactly 1000.
  if (!prefs()->getBool(PREFS_TARGETSALE_USER_GIVEUP_GIFT_COMPLETE) && giftTime != 0 && currentTimeSeconds() > giftTime) {
    Popup* gift = CommonGiftPopup::create()->initWithTitleImageAmount(
        gameString(kGiftText), Image::createWithResIDQuad(makeImageId(kStoreAtlas, kTeleportQuad)), kGiftTeleports);
    // Paid while the popup is built, not when it is closed, and the flag on the next line keeps it
    // from being paid twice. The popup shows the same constant that is credited here.
    PurchaseHelper::increment(product("teleports"), kGiftTeleports, false);
    prefs()->setBool(true, PREFS_TARGETSALE_USER_GIVEUP_GIFT_COMPLETE, false);
    return gift;
  }
  // When Blitz is ready its hat ends the chain, announced or not.
  if (BlitzHelper::isBlitzReady()) return BlitzHelper::createHatPopup();
  // Reached only while Blitz is not ready. The lowest kind that qualifies wins.
  for (int32_t kind = 2; kind <= 5; ++kind) {
    QvString* powerup = PowerupSalePopup::productOfKind(kind);
    // Each power-up has its own flag, and unlike the flags above it must be true for the offer to
    // go ahead. The power-up must also have been used and run out: three used and none left
    // qualifies, one left does not.
    if (!prefs()->getBool(QvString::format(PREFS_TARGETSALE_POWERUP_POPUP, powerup)) ||
        PurchaseHelper::getUsedCount(powerup) < 1 || PurchaseHelper::readProtected(powerup) != 0) {
      continue;
    }
    Popup* popup = PowerupSalePopup::create()->initWithDelegate(this, kind);
    // One counter serves all the power-up kinds, so the logged times add up over them.
    countUp(PREFS_COUNTER_NO_PU_POPUP);
    logTimes("CUSTOM_PUFINISHED_SHOWN", PREFS_COUNTER_NO_PU_POPUP);
    return popup;
  }
  return nullptr;
}

bool MapSelectController::tryToShowSomePopup() {
  currentPopup = nullptr;
  // Tested before chooseOffer, because a gift chosen there would be paid and then never shown.
  // currentPopup is already null at this point, so a refusal leaves no old popup behind.
  if (getChildWithName(QvString::createWithStdString(kStartHubName)) || isHeroJumping()) {
    return false;
  }
  Popup* popup = chooseOffer();
  if (!popup) return false;
  currentPopup = popup;
  popup->delegate = this;
  popup->showInCurrentView();
  return true;
}

void MapSelectController::onSalePopupOpenStore(SalePopup* popup, StoreHelper::CategoryType category,
                                               StoreHelper::SubCategoryType subCategory) {
  logSaleAnswer(popup, false);
  openStore("map_salepopup", category, subCategory);
}

void MapSelectController::popupClosePressed(Popup* popup) { logSaleAnswer(popup, true); }

void MapSelectController::answerOffer(Popup* popup) {
  // Any other popup is only hidden and forgotten. The names must match those the popups were built
  // with.
  if (named(popup, "facebook")) {
    FacebookNetworkManager::instance()->login();
    AnalyticsSupervisor::instance()->logEventF2pWithParams("FACEBOOK_BUTTON_PRESSED", [](QvDictionary* parameters) {
      parameters->setObjectForKey(U"connect_popup"_qs, U"screen"_qs);
    });
  } else if (named(popup, "blitzHat")) {
    openStore("map_blitz_hat_gift", StoreHelper::kCategoryCustomization, 0);
  }
  popup->hide();
  currentPopup = nullptr;
  if (named(popup, "facebook")) log("CUSTOM_FACEBOOKPOPUP_PRESSED");
}

void MapSelectController::onLoggedIn(FacebookNetworkManager*) {
  // Sends the value answerOffer used for the button press, here under the key "from".
  AnalyticsSupervisor::instance()->logEventF2pWithParams("FACEBOOK_CONNECT_ADDED", [](QvDictionary* parameters) {
    parameters->setObjectForKey(U"connect_popup"_qs, U"from"_qs);
  });
}

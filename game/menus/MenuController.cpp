/*
 * Runs the title screen: its activation, sub-views, buttons, stores and quit question. onActivated
 * sets the order of events: the daily spin comes first, an interstitial only if no spin came up,
 * then any place named in screenParams, and last the cloud conflict check. Settings, debug and the
 * free edition's daily spin are made just before they show and removed once hidden, and returning
 * from a sub-view offers the spin again. The file's flags remember what has happened in this run,
 * while the members start afresh with each menu. isPaidBuild separates the two editions
 * throughout.
 */
#include "game/menus/Krel2CloudAccessor.h"
#include "game/play/HeroHats.h"
#include "game/menus/store/StoreViewController.h"
#include "game/menus/MenuController.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/BannerSystemManager.h"
#include "game/ads/InterstitialBanner.h"
#include "game/media/VideoSeams.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/RootScreens.h"
#include "game/menus/debug/DebugController.h"
#include "game/menus/packs/PackSelectController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/ScorerSheet.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/menus/daily/DailySpinFtpController.h"
#include "game/progress/DailySpinConfig.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "game/progress/AchievementNotifications.h"
#include "game/resources/GameStrings.h"
#include "game/resources/ScreenResourceLists.h"
#include "game/social/SocialSeams.h"
#include "game/store/ProductIds.h"
#include "game/ads/Edition.h"
#include "game/menus/store/InAppStore.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/PeriodicalUpdateDispatcher.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/ScreenTransitions.h"

namespace {

// The run's flags: they outlive every menu.
bool cloudMarked = false;
// Despite the name it is also set when the Shop button starts to bounce, which limits that hint to
// once a run.
bool storeOpened = false;
// Set when a banner is shown or when the paid spin has closed. A launch that did not qualify
// leaves it false, so the next activation tries again.
bool interstitialTried = false;

constexpr int32_t kStateActive = 2;
void logEvent(const char* event) { AnalyticsSupervisor::instance()->logEventF2p(event); }

void setShopEventPreferences() {
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs) return;
  prefs->setString(QvString::createWithStdString("mmenu"), ANLTCS_SHOP_EVENTS_from, false);
  prefs->setInt(0, ANLTCS_SHOP_EVENTS_box, false);
  prefs->setInt(0, ANLTCS_SHOP_EVENTS_level, false);
}

}  // namespace

MenuController* MenuController::create() { return new MenuController(); }

View* MenuController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  buildMenuView();
  // Registered after the view is built, because purchaseStateChanged uses the hero without a null
  // check.
  PurchaseHelper::addStateChangedDelegate(this);
  FacebookNetworkManager::instance()->addDelegate(this);
  setTransition(AppertureTransition::createWithDelegate(this));
  rebuildPackSelectView();
  return this;
}

void MenuController::rebuildPackSelectView() {
  if (!isPaidBuild()) return;
  // The old pages go first, so that a single pack view stands at this index.
  removeChildViewAt(kPackSelectView);
  auto* packs = qvAutorelease(PackSelectController::create());
  packs->initWithParent(this);
  setChildViewAt(packs, kPackSelectView);
}

void MenuController::rebuildMenuPackSelectView() {
  View* root = View::rootView();
  // Does nothing when there is no root or when the menu's place is empty, since the cast of a null
  // child gives null.
  if (auto* menu = root ? dynamic_cast<MenuController*>(root->getChildView(kMenuScreen)) : nullptr) menu->rebuildPackSelectView();
}

void MenuController::dealloc() {
  // Both registrations must end here, or the senders would go on calling a destroyed menu.
  PurchaseHelper::removeStateChangedDelegate(this);
  FacebookNetworkManager::instance()->removeDelegate(this);
  // The popup may outlive the menu, which holds just one reference to it. Its delegate is cleared
  // while that reference still keeps it alive.
  if (quitPopup_) quitPopup_->delegate = nullptr;
  qvRelease(quitPopup_);
  Krel2View::dealloc();
}

bool MenuController::isInterstitialLaunch(int32_t launchCount, int32_t sessions) {
  // The second test also keeps the remainder below from dividing by zero. With three sessions
  // launches 2, 5 and 8 qualify, since 1, 4 and 7 each leave 1.
  if (launchCount <= 1 || sessions < 1) return false;
  // One session needs its own test, as a remainder by 1 is 0 and would match no launch.
  return sessions == 1 || (launchCount - 1) % sessions == 1;
}

void MenuController::resetRunFlags() {
  cloudMarked = storeOpened = interstitialTried = false;
  InteractiveChompel::resetGreeting();
}

View* MenuController::createSubView(int32_t index) {
  // The pack and store indices give null here; those views are built in rebuildPackSelectView and
  // by the two store openers.
  switch (index) {
    case kSettingsView: {
      SettingsController* settings = qvAutorelease(SettingsController::create());
      settings->initWithParent(this);
      // The settings page reports a language change through this delegate, which ends in
      // onLanguageChanged.
      settings->settingsDelegate = this;
      return settings;
    }
    case kDebugView: return qvAutorelease(DebugController::create())->initWithParent(this);
    case kDailySpinView: return DailySpinFtpController::create()->initWithParent(this);
    default: return nullptr;
  }
}

void MenuController::onLanguageChanged(QvString*) {
  rebuildPromoBanner();
  rebuildPackSelectView();
}

// ---- Activation ----

void MenuController::onActivated() {
  ExtInterstitial::AdSystem::processEvent(kAdEvent);
  updateFacebookButton();
  MenuSounds::play(kMenuMusic);
  // Every launch starts with a conflict check: the first activation marks one.
  if (!cloudMarked) {
    CloudAccessor* accessor = CloudAccessor::current();
    if (accessor && CloudAccessor::isCloudEnabled()) {
      CloudStorage::checkCloudAvailable([accessor](bool available) {
        if (available) accessor->onCloudChanged();
      });
    }
    // Set even when the cloud is off or there is no accessor, so the check is made at most once a
    // run.
    cloudMarked = true;
  }
  bool handled = false;
  QvString* skipKey = U"skipToTheStore"_qs;
  // A visit on its way to the store is not interrupted by the spin.
  if (!screenParams || !screenParams->objectForKey(skipKey)) tryToShowDailySpin(&handled);
  if (handled || interstitialTried) {
    PeriodicalUpdateDispatcher::instance()->update();
  } else {
    tryToShowInterstitialBanner();
  }
  activated_ = true;
  bool checkCloud = !handled;
  auto* previous = screenParams ? dynamic_cast<QvString*>(screenParams->objectForKey(U"prevSubView"_qs)) : nullptr;
  if (previous) {
    const std::string path = previous->toStdString();
    if (path == "packSelect" || path == "levelSelect") {
      // The paid edition's pack and level select; this edition has neither.
      if (isPaidBuild()) openSubViewPath(path == "packSelect" ? std::vector<int32_t>{2} : std::vector<int32_t>{2, 0});
      // Keeps the next onViewShown from logging the menu as shown when the player is only passing
      // through to the packs; that call then sets the flag again.
      activated_ = false;
      checkCloud = false;
    }
  } else if (auto* type = screenParams ? dynamic_cast<QvNumber*>(screenParams->objectForKey(skipKey)) : nullptr) {
    const int32_t storeType = type->intValue();
    // Removed before the store opens, so another activation with the same parameters does not open
    // it again.
    screenParams->removeObjectForKey(skipKey);
    openStoreByType(storeType);
  }
  // Left out while the spin or the pack pages are coming up, so that a conflict question does not
  // land on top of them.
  if (checkCloud) Krel2CloudAccessor::checkCloudConflicts();
  // Over everything the menu opened, as the service's own sheet would be.
  ScorerSheet::showSignInIfAsked();
  Krel2View::onActivated();
}

void MenuController::tryToShowDailySpin(bool* shown) {
  // Cleared first, so every early return below reports that nothing was shown. Callers that do not
  // care pass null.
  if (shown) *shown = false;
  // One spin at a time, and not over an open sub-view. Neither edition's offer is used up by this
  // refusal.
  if (dailySpin_ || activeChildView) return;
  if (isPaidBuild()) {
    DailySpinConfig* spin = DailySpinConfig::instance();
    if (!spin->available) return;
    // Cleared on showing, so the spin is not offered again until something makes it available.
    spin->available = false;
    // The paid spin is an element on this screen and reports its end through onDailySpinClosed.
    // The free calendar below is a child view, and its end arrives in onChildViewHidden.
    dailySpin_ = DailySpin::create()->initWith(this);
    dailySpin_->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    addChild(dailySpin_);
    if (shown) *shown = true;
    return;
  }
  DailySpinFtpConfig* config = DailySpinFtpConfig::instance();
  if (!config->giftAvailable) return;
  // Offered once per gift period: a calendar left without collecting comes back at the next start.
  config->giftAvailable = false;
  openSubViewPath({kDailySpinView});
  if (shown) *shown = true;
}

// The hero's gesture hint would show through the spin.
void MenuController::onDailySpinShown() {
  if (hero_) hero_->setHintVisible(false);
}

void MenuController::onDailySpinClosed() {
  // Must be null again before another spin can open.
  dailySpin_ = nullptr;
  if (hero_) hero_->setHintVisible(true);
  if (interstitialTried) {
    Krel2CloudAccessor::checkCloudConflicts();
  } else {
    tryToShowInterstitialBanner();
    // Set even when no banner qualified, unlike on activation. The next spin to close therefore
    // makes the cloud check instead of a second attempt.
    interstitialTried = true;
  }
}

void MenuController::tryToShowInterstitialBanner() {
  Preferences* prefs = Preferences::sharedInstance;
  // Without preferences the launch counts as the first, which never gets a banner.
  const int32_t launches = prefs ? prefs->getLaunchesCount() : 1;
  InterstitialBannerSystem* system = BannerSystemManager::instance()->getInterstitialSystem(kBannerAfterLoad);
  if (!system || !isInterstitialLaunch(launches, system->getSessions())) return;
  // Choosing counts a show, so it comes only once the launch qualifies.
  BaseBanner* banner = system->chooseBanner();
  if (!banner) return;
  addChild(InterstitialBanner::createWithBanner(banner, this));
  interstitialTried = true;
}

void MenuController::onViewShown() {
  // activated_ is false when the pack or level pages were opened straight away, and that visit
  // logs no event.
  if (activated_) logEvent("MMENU_SCREEN_SHOWN");
  if (quitPopup_) quitPopup_->hide();
  activated_ = true;
  Krel2View::onViewShown();
}

void MenuController::onDeactivated() {
  // Unloads what is still in queuedResourceLists. A list the next screen needs has to be taken out
  // of the set before this runs, as onPlayPressed and goToCartoons do.
  unloadMenuResources();
  Krel2View::onDeactivated();
}

// ---- Sub-views ----

void MenuController::onBeforeChildViewShow(int32_t index) {
  // The new view is put in place before the base class is told, so there is something at the index
  // to show. The pack pages and the store are placed by other methods.
  if (index == kSettingsView || index == kDebugView || index == kDailySpinView) {
    if (View* view = createSubView(index)) setChildViewAt(view, index);
  }
  Krel2View::onBeforeChildViewShow(index);
}

void MenuController::onChildViewHidden(int32_t index) {
  Krel2View::onChildViewHidden(index);
  switch (index) {
    case kSettingsView:
      // Removed before the tail runs, because the tail may open the daily spin. In the case for
      // the spin itself, the reverse order would remove the new calendar instead of the old one.
      removeChildViewAt(index);
      updateFacebookButton();
      commonTailWithCloudCheck();
      break;
    case kPackSelectView:
      // The pack pages are not removed; they stay in place for the next Play.
      hero_->resumeIdle();
      commonTailWithCloudCheck();
      break;
    case kDebugView:
    case kDailySpinView:
    case kStoreView:
      removeChildViewAt(index);
      commonTail();
      break;
    default: break;
  }
}

void MenuController::commonTailWithCloudCheck() {
  Krel2CloudAccessor::checkCloudConflicts();
  AchievementNotifications::showPending();
  commonTail();
}

void MenuController::commonTail() {
  tryToShowDailySpin(nullptr);
}

void MenuController::openStore(const char* from, int32_t category, int32_t subCategory) {
  StoreViewController::showIn(this, kStoreView, from, static_cast<StoreHelper::CategoryType>(category), subCategory);
}

void MenuController::openStoreByType(int32_t type) {
  struct Entry {
    int32_t type, category, subCategory;
  };
  // Maps the number passed under "skipToTheStore" to a shelf: 4 opens the power-ups at
  // sub-category 3. A number not in the table, such as 6, opens nothing.
  constexpr Entry kTypes[] = {{3, StoreHelper::kCategoryHints, 0},
                              {4, StoreHelper::kCategoryPowerups, 3},
                              {5, StoreHelper::kCategoryPowerups, 2},
                              {8, StoreHelper::kCategorySale, 0}};
  for (const Entry& entry : kTypes) {
    if (entry.type != type) continue;
    StoreViewController* store = StoreViewController::create()->initWithParent(
        this, "menu_button_shop", static_cast<StoreHelper::CategoryType>(entry.category), entry.subCategory);
    setChildViewAt(store, kStoreView);
    // Shown at once, without the transition, since the player asked for the store and not the
    // menu.
    showChildViewImmediately(kStoreView);
  }
}

// ---- Buttons and the hero ----

void MenuController::onButtonPressed(int32_t id) {
  // Presses are ignored while a sub-view is open over the menu. The merchandise tooltip comes
  // through here too and obeys the same rule.
  if (activeChildView) return;
  switch (id) {
    case kPlay:
      // One cheer: the menu takes no touches from here until it is built anew.
      if (!(touchFlags & kTouchable)) return;
      setTouchMode(kTouchable, false);
      // The screen is not changed here. That happens in onPlayPressed, which the hero's
      // onChompelPlay callback runs.
      hero_->cheerUp();
      break;
    case kSettings:
      showChildView(kSettingsView);
      logEvent("MMENU_SETBT_PRESSED");
      break;
    case kCartoons:
      goToCartoons();
      logEvent("MMENU_CARTOONBT_PRESSED");
      break;
    case kShop:
      if (isPaidBuild()) {
        // The paid edition sells through the overlay, opened on the item sets.
        openPaidStore(7);
      } else {
        openStore("menu_button_shop", StoreHelper::kCategoryMain, 0);
      }
      logEvent("MMENU_SHOPBT_PRESSED");
      break;
    case kDebug: showChildView(kDebugView); break;
    case kFacebook:
      if (QvNative::isInternetReachable()) {
        // The result arrives later in onLoggedIn, which updates the button.
        FacebookNetworkManager::instance()->login();
        AnalyticsSupervisor::instance()->logEventF2pWithParams("FACEBOOK_BUTTON_PRESSED", [](QvDictionary* params) {
          params->setObjectForKey(QvString::createWithStdString("mmenu"), U"screen"_qs);
        });
      } else {
        Krel2Popup::createMessagePopup(gameString(kNoConnectionText), true, false)->showInCurrentView();
      }
      break;
    default: break;  // no Game Center on this platform
  }
}

void MenuController::onPlayPressed() {
  if (isPaidBuild()) {
    logEvent("MMENU_PLAYBT_PRESSED");
    // The paid edition's packs once the first levels are behind the player, else the intro level.
    if (ProgressPrefs::isLevelUnlocked(0, 1)) {
      showChildView(kPackSelectView);
      return;
    }
    // The game screen gets no parameters, so pack, level and the intro flag must all be stored
    // before it is shown.
    ProgressPrefs::setCurrentPack(0);
    ProgressPrefs::setCurrentLevel(0);
    if (Preferences::sharedInstance) Preferences::sharedInstance->setBool(true, PREFS_PLAY_INTRO, false);
    Krel2View::showScreen(kGameScreen, nullptr);
    return;
  }
  // Out of the set, the music list is spared when onDeactivated unloads the rest. The set holds
  // addresses, so data() must give the same pointer that was queued.
  queuedResourceLists.erase(ScreenResourceLists::menuMusic().data());
  Krel2View::showScreen(kMapScreen, nullptr);
  logEvent("MMENU_PLAYBT_PRESSED");
}

void MenuController::goToCartoons() {
  MenuSounds::stopAll();
  // Spares the background from unloading in the same way, ready for the cartoons.
  queuedResourceLists.erase(ScreenResourceLists::cartoonsBackground().data());
  QvDictionary* params = QvDictionary::create();
  params->setObjectForKey(QvString::createWithStdString("mainMenu"), U"fromView"_qs);
  Krel2View::showScreen(isVideoPlayerSupported() ? kPlayerScreen : kCartoonsScreen, params);
}

void MenuController::handleLink(const std::string& link) {
  if (link == "lk:cartoons") {
    goToCartoons();
    return;
  }
  setShopEventPreferences();
  // A link does nothing more while an overlay is open. One that createForLink gives no store for
  // leaves storeOpened alone, so the Shop button can still bounce.
  if (!overlay) {
    if (InAppStore* store = InAppStore::createForLink(link)) {
      setOverlay(store);
      storeOpened = true;
    }
  }
}

void MenuController::onChompelInteraction() {
  // Tests for exactly 3, so one menu starts the bounce at most once however often the hero is
  // touched. Having opened an overlay store earlier in the run prevents it.
  if (++heroInteractions_ == 3 && !storeOpened) {
    storeOpened = true;
    if (shopButton_) shopButton_->startBouncing();
  }
}

void MenuController::onCandyChanged() {
  if (isPaidBuild()) {
    // The paid edition's candies are sold on the overlay's candy row.
    openPaidStore(5);
  } else {
    openStore("menu_candy_pressed", StoreHelper::kCategoryMain, 0);
  }
}

void MenuController::openPaidStore(int32_t row) {
  setShopEventPreferences();
  // An overlay already open is kept, whatever row was asked for; the shop-event preferences have
  // been written by then all the same.
  if (overlay) return;
  setOverlay(InAppStore::create()->initWith(InAppStore::kGreenTab, row, InAppStore::kNoTutorial));
  storeOpened = true;
}

void MenuController::purchaseStateChanged(const QvString* product, int32_t state) {
  // Reacts only to a product that is a hat and has just become active. The hat goes on first, so
  // the head animation shows it.
  if (state == kStateActive && HeroHats::hatOf(product)) {
    hero_->setHat(product);
    hero_->playAnimation(InteractiveChompel::kHead);
  }
}

void MenuController::updateFacebookButton() {
  if (!facebookButton_) return;
  // All four conditions must hold, so logging in or a restricted user turns the button off. Called
  // again wherever the login may have changed.
  facebookButton_->setEnabled(!FacebookNetworkManager::instance()->isLoggedIn() && ProgressPrefs::isUnrestrictedUser() &&
                              !isPaidBuild() && isNotIOS5());
}

void MenuController::onLoggedIn(FacebookNetworkManager*) {
  updateFacebookButton();
  AnalyticsSupervisor::instance()->logEventF2pWithParams("FACEBOOK_CONNECT_ADDED", [](QvDictionary* params) {
    params->setObjectForKey(QvString::createWithStdString("mmenu"), U"from"_qs);
  });
}

// ---- The back key and the quit question ----

bool MenuController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (Krel2View::processButtonDown(event)) return true;
  // With the question already open the key is reported as unhandled, and no second popup is made.
  if (event != QV_BASE_BUTTON_BACK || quitPopup_) return false;
  Krel2Popup* popup = Krel2Popup::createQuestionPopup(gameString(kQuitQuestionText));
  popup->delegate = this;
  // Takes the menu's own reference, which popupClosed or dealloc gives back.
  qvAssign(quitPopup_, popup);
  popup->showInCurrentView();
  return true;
}

void MenuController::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  if (popup != quitPopup_) return;
  // No only hides the popup; popupClosed then does the clearing up. Other popups were turned away
  // by the test above.
  if (buttonId == 2) popup->hide();
  // Yes: quitting is closing the window here, which writes what is unsaved.
  if (buttonId == 1) QvF::Application::instance()->requestQuit();
}

void MenuController::popupClosed(Popup* popup) {
  if (popup != quitPopup_) return;
  // The delegate is cleared while the popup is still held, then the reference is dropped. With
  // quitPopup_ null the back key can ask again.
  quitPopup_->delegate = nullptr;
  qvRelease(quitPopup_);
  quitPopup_ = nullptr;
}

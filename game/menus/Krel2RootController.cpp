/*
 * Holds the game's screens as indexed child views and steers the application from start-up through
 * every change of screen. Set-up has two stages: the first installs factories, listeners and ad
 * logic, the second registers server consumers and shows the startup screen. When that screen
 * hides, an age gate may follow, and then the landing step picks the first real screen. Later
 * changes go through a loading screen that is told its target beforehand, so they are refused
 * until the landing step has created it. Screens are mostly built just before they show and
 * dropped once hidden, and the current parameters, play mode and pending launch target are shared
 * by all these steps.
 */
#include "game/menus/Krel2CloudAccessor.h"
#include "game/menus/Krel2RootController.h"

#include "game/menus/blitz/BlitzScreens.h"
#include "game/menus/daily/DailySpinFtp.h"
#include "game/menus/MissionNotice.h"
#include "game/menus/popups/GameSeamLook.h"
#include "game/menus/popups/EconomyPopups.h"
#include "game/menus/popups/MapPopups.h"

#include <functional>

#include "game/ads/AdSeams.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/DailyBannerSystem.h"
#include "game/ads/Krel2BannerSystemListener.h"
#include "game/ads/MainAdSystem.h"
#include "game/ads/VideoPlayer.h"
#include "game/level/model/GameState.h"
#include "game/media/SeamLog.h"
#include "game/media/SoundMgr.h"
#include "game/map/MapStructure.h"
#include "game/media/EpisodeList.h"
#include "game/media/VideoSeams.h"
#include "game/menus/CompassLoadingController.h"
#include "game/menus/MenuController.h"
#include "game/menus/RootRoadProbe.h"
#include "game/menus/StartupController.h"
#include "game/menus/cartoons/CartoonsController.h"
#include "game/menus/AdPlaceholder.h"
#include "game/menus/GameController.h"
#include "game/menus/ScreenFades.h"
#include "game/play/PauseScreen.h"
#include "game/play/StorePreviews.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/progress/BlitzAchievements.h"
#include "game/ads/Edition.h"
#include "game/progress/DailySpinConfig.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "game/progress/LocalAchievements.h"
#include "game/progress/Missions.h"
#include "game/progress/ProgressPrefs.h"
#include "game/progress/AchievementBanner.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "game/social/LevelLeaderboard.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/SalePopups.h"
#include "game/menus/popups/ScorerSheet.h"
#include "game/social/GameCenter.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzConfig.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/social/SocialSeams.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/UuidRequester.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/EnergyHelper.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProtectedWrites.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/RemoteStoreConfig.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/RoyalBundle.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreXMLParser.h"
#include "game/map/ChestConfig.h"
#include "game/ads/AdConfig.h"
#include "qvframework/resources/FileFetcher.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/app/Application.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/app/InputManager.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/ui/TimerElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace Functionality = QvNative::ApplicationFunctionality;

namespace {

// The maker's logo image and animation, its sound, the full and the empty loading bar.
constexpr int32_t kStartupResources[] = {231, 96, 363, 230, 232, -1};

enum class Look { White, Aperture };

// One directed switch: 2 to 3 and 3 to 2 are separate rows and may differ in look and music.
struct SwitchRow {
  int32_t from;
  int32_t to;
  Look look;
  bool musicKept;
};

// The transition and the music of each switch between two screens; any other pair takes the
// aperture and stops the music.
constexpr SwitchRow kSwitches[] = {
    {0, 2, Look::White, true},     {2, 3, Look::White, false},    {9, 3, Look::White, false},
    {3, 9, Look::White, false},    {3, 2, Look::White, false},    {3, 3, Look::White, true},
    {3, 10, Look::White, false},   {10, 3, Look::White, false},   {2, 7, Look::Aperture, false},
    {2, 8, Look::Aperture, false}, {2, 9, Look::Aperture, true},  {7, 2, Look::Aperture, false},
    {8, 2, Look::Aperture, false}, {9, 2, Look::Aperture, true},  {9, 7, Look::Aperture, false},
    {9, 8, Look::Aperture, false}, {7, 9, Look::Aperture, false}, {8, 9, Look::Aperture, false},
    {9, 10, Look::Aperture, true}, {10, 9, Look::Aperture, true}, {9, 11, Look::Aperture, true},
    {11, 9, Look::Aperture, true},
};

SwitchRow switchRow(int32_t from, int32_t to) {
  // The first matching row wins. From 9 to 2 gives the aperture with music kept; 3 to 7 has no
  // row, so it gets the aperture and the music stops.
  for (const SwitchRow& row : kSwitches) {
    if (row.from == from && row.to == to) return row;
  }
  return {from, to, Look::Aperture, false};
}

Preferences* prefs() { return Preferences::sharedInstance; }

// Without a preference store every flag reads as false.
bool prefBool(QvString* key) { return prefs() && prefs()->getBool(key); }

void stopMusic() {
  QvF::Application* application = QvF::Application::existingInstance();
  // Does nothing when there is no application or its sound manager is of another type.
  if (auto* sounds = application ? dynamic_cast<SoundMgr*>(application->soundMgr) : nullptr) sounds->stopMusic();
}

bool isLoadingScreen(int32_t index) { return index == kLoadingScreen || index == kCompassLoadingScreen; }

// The consumers of the server configuration below this layer, reached through callables; each
// reads the copy an earlier run stored when it joins.
void registerServerConfigConsumers() {
  // These consumers are static because the manager is given their plain addresses and goes on
  // calling them after this function returns.
  static ServerConfigConsumer chests([](XMLNode* root) { ChestConfig::instance().onServerConfigReceived(root); });
  static ServerConfigConsumer ads([](XMLNode* root) { AdConfig::instance().apply(root); });
  ServerConfigManager* manager = ServerConfigManager::instance();
  manager->addDelegate(RemoteStoreConfig::instance());
  // The paid edition has no chests, no ads and no Blitz: only its spin and the merchandise follow.
  if (isFreeToPlayBuild()) {
    // The stored copy first, as the other consumers read it when they join.
    if (BlitzHelper::isBlitzEnabled()) {
      if (XMLNode* stored = manager->getConfig()) BlitzConfig::instance().onServerConfigReceived(stored);
      manager->addDelegate(&BlitzConfig::instance());
    }
    for (ServerConfigConsumer* consumer : {&chests, &ads}) {
      if (XMLNode* stored = manager->getConfig()) consumer->onServerConfigReceived(stored);
      manager->addDelegate(consumer);
    }
  }
  // The calendar's big prize is a medium chest; a gift that becomes due while the menu is up is
  // offered at once.
  DailySpinFtpConfig::setBigPrizeTable([] { return ChestConfig::instance().table(ChestConfig::kMedium); });
  DailySpinFtpConfig::setGiftDueHandler([] {
    auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
    // Root and menu are looked up at each call rather than captured, because the menu screen is
    // removed whenever it hides. The gift is offered only if the menu is the active view.
    if (auto* menu = root ? dynamic_cast<MenuController*>(root->getChildView(kMenuScreen)) : nullptr) {
      if (root->getActiveChildView() == menu) menu->showDailyGiftIfDue();
    }
  });
  // Each edition listens with its own daily gift: the paid one's spin, the free one's calendar.
  if (isPaidBuild()) {
    // Only a fresh reply opens a spin: the stored copy would open the same period again.
    manager->addDelegate(DailySpinConfig::instance());
  } else {
    manager->addDelegate(DailySpinFtpConfig::instance());
  }
  manager->addDelegate(AmazonShoppingConfig::instance());
}

// What the age gate reads of the banner configuration, from the banner system.
ProgressPrefs::BannerSettings bannerSettingsOfBannerSystem() {
  const BannerSystemManager* banners = BannerSystemManager::instance();
  ProgressPrefs::BannerSettings settings;
  settings.hasCoppaPopupSetting = banners->hasCoppaPopupSetting();
  settings.coppaPopupHidden = banners->isCoppaPopupHidden();
  settings.configFailed = banners->isConfigFailed();
  settings.appList = banners->getAppList();
  return settings;
}

// The paid edition's packs open by stars (a step with no effect) and the secret levels of each
// pack open, as bought, once the game's clovers reach the pack's threshold or the pack holds 20
// challenge medals.
void openEarnedSecretLevels() {
  // Levels count from zero, so 20 to 23 are the last four of a pack's 24.
  constexpr int32_t kPacks = 6, kMedalsForSecretLevels = 20, kFirstSecretLevel = 20, kLastSecretLevel = 23;
  ProgressPrefs::unlockPacksByStars();
  const int32_t clovers = ProgressPrefs::getCloverCount();
  for (int32_t pack = 0; pack < kPacks; ++pack) {
    // A pack is skipped only when both measures fall short: 20 challenge medals open its secret
    // levels even with too few clovers.
    if (clovers < ProgressPrefs::getCloversForSecretLevels(pack) &&
        ProgressPrefs::getPackMedalCount(pack) < kMedalsForSecretLevels) {
      continue;
    }
    ProgressPrefs::setSecretLevelsStatus(pack, 2);
    for (int32_t level = kFirstSecretLevel; level <= kLastSecretLevel; ++level) ProgressPrefs::setLevelUnlocked(pack, level, true);
  }
}

QvDictionary* dictionaryWith(QvString* key, int32_t value) {
  QvDictionary* params = QvDictionary::create();
  params->setObjectForKey(QvNumber::numberWithInt(value), key);
  return params;
}

}  // namespace

std::string Krel2RootController::installTrackerUrl;

Krel2RootController* Krel2RootController::create() { return new Krel2RootController(); }

int32_t Krel2RootController::notificationToLaunchTarget(int32_t kind) {
  // Notification kinds are grouped into the targets that processLaunchTarget understands: kind 5
  // gives 1 and kind 12 gives 9. Kind 6, negative kinds and those above 38 give no target.
  if (kind == 0 || kind == 1) return 7;
  if (kind == 2 || kind == 4 || kind == 5) return 1;
  if (kind == 3) return 8;
  if (kind >= 7 && kind <= 38) return 9;
  return kNoTarget;
}

void Krel2RootController::dealloc() {
  // The ad logic lives on for the process; it no longer reaches this controller.
  if (ExtInterstitial::AdLogic* logic = ExtInterstitial::AdSystem::adLogic()) logic->forgetHost(this);
  MainAdSystem::forgetScreens();
  // The cartoons' feeds as the start asked them.
  if (isVideoPlayerSupported()) {
    VideoPlayer::instance()->forgetRequestsOut();
  } else {
    EpisodeListManager::instance()->forgetRequestsOut();
  }
  // The source set in init captures this controller, so it is replaced by a plain one before the
  // controller goes.
  PauseScreen::playModeSource() = [] { return 1; };
  qvClear(storeParser);
  // The listener captures this controller too. It is cut first, so a fetch that is still held
  // elsewhere cannot call back into a freed object.
  if (contentFetcher) contentFetcher->listener = nullptr;
  qvClear(contentFetcher);
  qvClear(screenParams);
  qvClear(loadingController);
  qvClear(compassLoadingController);
  View::dealloc();
}

// ---- Start ------------------------------------------------------------------------------

Krel2RootController* Krel2RootController::init() {
  initWithParent(nullptr);
  // The first screen appears without a fade; onChildViewShown puts in the white fade once the
  // startup screen is on show.
  setTransition(LegacyImmediateTransition::createWithDelegate(this));
  touchFlags |= kSecondaryTouches;
  playMode = 1;
  PauseScreen::playModeSource() = [this] { return playMode; };
  RoadProbe::install(&RootRoadProbe::instance());
  SeamLook::install(&GameSeamLook::instance());
  MapPopupFactory::install(&MapPopups::instance());
  EconomyPopupMaker::install(&EconomyPopups::instance());
  FBLevelLeaderboard::installMessagePopup(
      [](int32_t stringId) { Krel2Popup::createMessagePopup(gameString(stringId), true, false)->showInCurrentView(); });
  StorePreviews::install();
  static Krel2AchievementsNotificationFabric banners;
  AchievementNotificationFabric::setInstance(&banners);
  loadStartupResources();
  InAppHelper::instance()->initPurchases();
  AnalyticsSupervisor::instance()->startAnalyticsServices();
  Preferences* store = prefs();
  // Without a preference store the set-up ends here: cloud save, ad logic and launch events all
  // depend on stored values.
  if (!store) return this;
  // Counted before it is read for the session event below, so the number sent includes this
  // session.
  store->addToInt(PREFS_SESSION_COUNT);
  const bool firstLaunch = store->getBool(PREFS_IS_FIRST_LAUNCH);
  // Cloud save is on from the first launch until the player declines it.
  CloudAccessor::setCurrent(Krel2CloudAccessor::create(), firstLaunch);
  // Read once so the choice is always in the store, also after a first launch cut short.
  store->getBool(PREFS_CLOUD_STORAGE_ON);
  // Set after the cloud accessor above, since each call of this listener ends in storing purchases
  // to the cloud.
  ProtectedWrites::setListener([] { CloudAccessor::storePurchases(); });
  VideoPlayer::setWatchedListener([] { CloudAccessor::synchronize(false); });
  GameCenter::instance()->setScreenPresenter([](GameCenter::Screen screen) {
    (screen == GameCenter::Screen::Achievements ? ScorerSheet::createAchievements() : ScorerSheet::createLeaderboards())
        ->showInCurrentView();
  });
  // Game Center waits on a first launch, so a new player is not asked at once.
  if (!firstLaunch) GameCenterBridge::init();
  Platform::Ads::setPresenter(&AdPlaceholder::instance());
  installAdLogic();
  // Also when a first launch ended before its cohort was saved: every player has one.
  if (firstLaunch || store->getInt(PREFS_COHORT_NUMBER) == 0) store->setInt(currentWeekNumber(), PREFS_COHORT_NUMBER, false);
  if (firstLaunch) {
    AnalyticsSupervisor::instance()->logEventF2p("LAUNCH_FIRST_TIME");
  }
  ProgressPrefs::setShouldPlayOutro(false);
  // Taken before the first frame, because update refuels energy by time and would change the
  // answer. Energy counts as empty only if the refuel level is also 0 or less.
  energyEmptyAtLaunch = EnergyHelper::getCurrent() == 0 && store->getInt(ENERGY_REFUEL_LEVEL) <= 0;
  const int32_t sessions = store->getInt(PREFS_SESSION_COUNT);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("LAUNCH_SESSION_START", [sessions](QvDictionary* parameters) {
    parameters->setObjectForKey(QvNumber::numberWithInt(sessions), U"session_number"_qs);
  });
  store->setBool(true, PREFS_OPEN_PROMOBANNER, false);
  return this;
}

void Krel2RootController::loadStartupResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  // Whatever was queued before is dropped, so only the startup set is loaded. restartScreens calls
  // this again, as it goes back to the startup screen.
  resources->clearQueue();
  resources->queueResources(kStartupResources);
  // Every screen and reminder reads the strings table.
  resources->queueResource(STRINGS_TABLE);
  resources->loadQueuedResources(true);
}

void Krel2RootController::registerBannerSystems() {
  BannerSystemManager* manager = BannerSystemManager::instance();
  const auto add = [&](std::unique_ptr<BaseBannerSystem> system) {
    // The manager gets a bare pointer while the vector keeps ownership, so a system must stay in
    // the vector for as long as the manager may use it.
    manager->registerBannerSystem(system.get());
    bannerSystems.push_back(std::move(system));
  };
  bannerSystems.clear();
  for (int32_t location : {kBannerMainMenu, kBannerPauseMenu, kBannerMapMoreGames}) add(std::make_unique<CurtainBannerSystem>(location));
  bannerListener = std::make_unique<Krel2BannerSystemListener>(storeVastTag);
  manager->registerBannerSystem(bannerListener.get());
  add(std::make_unique<InterstitialBannerSystem>(kBannerBetweenLevels));
  add(std::make_unique<InterstitialBannerSystem>(kBannerAfterLoad));
  add(std::make_unique<MoreGamesBannerSystem>(kBannerMainMenu));
}

void Krel2RootController::activate() {
  PurchaseHelper::init();
  View::activate();
  playMode = 1;
  // The age gate asks this source for the banner settings, so it is in place before the startup
  // screen, whose hiding decides whether the gate appears.
  ProgressPrefs::setBannerSettingsSource(bannerSettingsOfBannerSystem);
  registerBannerSystems();
  DailySpinFtp::installBannerPackStore();
  DailyBannerSystem::instance();
  AmazonShoppingProvider::instance();
  PromoConfig::instance()->fetchDataFromServer();
  // The consumers join before requestConfig below, so a reply finds all of them listening.
  registerServerConfigConsumers();
  installBlitzScreens();
  Achievement::initRegistry(0);
  Krel2LocalAchievements::instance();
  MissionNotice::install();
  ServerConfigManager::instance()->requestConfig();
  if (BlitzHelper::isBlitzEnabled()) {
    // The provider is made a delegate before it starts, so it is listening from its first event
    // on.
    BlitzGameManager::instance()->addDelegate(BlitzDataProvider::instance());
    BlitzDataProvider::instance()->start();
    BlitzAchievements::registerListener();
  }
  // One of the two feeds is asked, by the same test that dealloc uses to take the requests back.
  // The two tests must stay alike.
  if (isVideoPlayerSupported()) {
    VideoPlayer::instance()->requestAllPlaylists();
  } else {
    ResourceMgr* resources = Krel2ResourceMgr::running();
    EpisodeListManager::instance()->requestEpisodeList(resources ? resources->currentClass : 0);
  }
  if (isFreeToPlayBuild()) {
    fetchServerCopies();
    MapStructure::instance();
  } else if (prefs()) {
    // The paid edition fetches nothing here; it opens earned secret levels instead, which needs
    // stored progress and therefore the preference store.
    openEarnedSecretLevels();
  }
  // Comes last: showing a screen builds it at once, and what it relies on has been registered
  // above.
  showChildView(kStartupScreen);
}

void Krel2RootController::fetchServerCopies() {
  static const char* const kNames[] = {"store.xml", "!_MapSelectController.xml"};
  // Without a content server, or offline, nothing is sent: the copies at hand are read.
  if (FileFetcher::contentServer().empty() || !QvNative::isInternetReachable()) {
    for (const char* name : kNames) RoadTrace::fetched(name, false);
    // The store parser is made at once from the copies at hand. On the other path it is made only
    // when the fetch reports its end, so until then storeParser may be null or an earlier one.
    qvAssign(storeParser, StoreXMLParser::create());
    return;
  }
  QvArray<QvString>* names = QvArray<QvString>::create();
  for (const char* name : kNames) names->addObject(QvString::createWithUtf8(name, -1));
  qvClear(contentFetcher);
  contentFetcher = new FileFetcher();
  contentFetcher->fileListener = [](QvString* name, bool written) { RoadTrace::fetched(name->toStdString(), written); };
  contentFetcher->listener = [this] { qvAssign(storeParser, StoreXMLParser::create()); };
  contentFetcher->initWithDefaultUrl(names, 0);
}

// ---- Frame ------------------------------------------------------------------------------

void Krel2RootController::update(float dt) {
  // While the application is paused nothing moves on, neither energy and timers nor the views.
  if (suspended) return;
  ScreenSizeMgr::instance().update(dt);
  if (isFreeToPlayBuild()) {
    EnergyHelper::refuelByTime();
    Missions::Manager::instance().update();
  }
  if (BlitzHelper::isBlitzEnabled()) BlitzDataProvider::instance()->update();
  // The first frame after a pause refreshes the timers instead of advancing them by dt, which does
  // not stand for the time spent away. onApplicationPause sets the flag and this frame uses it up.
  if (returnedFromBackground) {
    TimerElement::refreshAll();
  } else {
    TimerElement::updateAll(dt);
  }
  returnedFromBackground = false;
  AdPlaceholder& ad = AdPlaceholder::instance();
  // An ad on show freezes the screens beneath it; energy, missions and timers above have already
  // had their step.
  if (ad.isShown()) {
    ad.update(dt);
    return;
  }
  View::update(dt);
}

void Krel2RootController::draw() {
  View::draw();
  // Drawn after the views so that the ad lies on top of them.
  AdPlaceholder::instance().draw();
}

bool Krel2RootController::onTouchDown(float x, float y, int32_t touchIndex) {
  // The ad is asked first. When it takes the touch the views never see it; the same holds for
  // touch up and move.
  return AdPlaceholder::instance().onTouchDown(x, y, touchIndex) || View::onTouchDown(x, y, touchIndex);
}

bool Krel2RootController::onTouchUp(float x, float y, int32_t touchIndex) {
  return AdPlaceholder::instance().onTouchUp(x, y, touchIndex) || View::onTouchUp(x, y, touchIndex);
}

bool Krel2RootController::onTouchMove(float x, float y, int32_t touchIndex) {
  return AdPlaceholder::instance().onTouchMove(x, y, touchIndex) || View::onTouchMove(x, y, touchIndex);
}

bool Krel2RootController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  AdPlaceholder& ad = AdPlaceholder::instance();
  // Back closes the ad instead of reaching the screen beneath it.
  if (event == QV_BASE_BUTTON_BACK && ad.isShown()) {
    ad.close(true);
    return true;
  }
  return View::processButtonDown(event);
}

// ---- Screens ----------------------------------------------------------------------------

int32_t Krel2RootController::activeScreen() const { return activeChildView ? getChildViewIndex(activeChildView) : -1; }

// Null when no level screen exists, and also when the view in that slot is of another type.
LevelScreen* Krel2RootController::levelScreen() const { return dynamic_cast<LevelScreen*>(getChildView(kGameScreen)); }

const char* Krel2RootController::transitionName() const {
  // Told apart by type; a missing transition also counts as "immediate".
  if (dynamic_cast<LegacyColorTransition*>(transition)) return "white";
  if (dynamic_cast<AppertureTransition*>(transition)) return "aperture";
  return "immediate";
}

void Krel2RootController::traceSwitch(int32_t from, int32_t to, bool musicKept) {
  // A switch through a loading screen was traced when it began; its end says which one it took.
  if (isLoadingScreen(from) && !isLoadingScreen(to)) RoadTrace::loaded(from, to);
  // Switches into or out of a loading screen are not traced as screen changes, because showScreen
  // and showScreenThroughCompass record the whole switch themselves.
  if (isLoadingScreen(from) || isLoadingScreen(to)) return;
  RoadTrace::screen(from, to, transitionName(), musicKept);
}

void Krel2RootController::showChildView(int32_t index) {
  // A screen's hide step may start the next switch: it comes from that screen.
  const int32_t from = activeChildView ? activeScreen() : hidingScreen;
  // The screen on show stays: hiding it to show it again would remove it.
  if (activeChildView && from == index) return;
  // Tells onChildViewHidden, which is still running at this point, that another screen was asked
  // for, so it does not report a return to the root.
  if (hidingScreen >= 0) switchedWhileHiding = true;
  // This step creates most screens, so it has to run before the child view is looked up.
  onBeforeChildViewShow(index);
  View* to = getChildView(index);
  if (!to || !transition) {
    RoadTrace::screenRefused(from, index);
    return;
  }
  traceSwitch(from, index, true);
  // With no screen active the transition starts from the root itself, as it does for the startup
  // screen.
  transition->startTransition(activeChildView ? activeChildView : this, to);
}

void Krel2RootController::returnFromChildView(View* child) {
  // Read and cleared in onChildViewHidden, where it separates a plain return from a switch to
  // another screen.
  returningToRoot = true;
  View::returnFromChildView(child);
}

void Krel2RootController::createScreen(int32_t index) {
  const RootScreens::Entry* entry = RootScreens::entry(index);
  // The screen on show is kept: replacing it would free what the transition still draws.
  if (!entry || (activeChildView && getChildView(index) == activeChildView)) return;
  // The new screen arrives owned by the caller. Once it is in the child array the release gives
  // that ownership up, and the array decides how long it lives.
  View* screen = entry->create(this);
  setChildViewAt(screen, index);
  screen->release();
}

void Krel2RootController::removeScreen(int32_t index) {
  // The screen may be the one whose call led here: it lives to the end of the frame.
  if (View* screen = getChildView(index)) qvAutorelease(qvRetain(screen));
  removeChildViewAt(index);
}

void Krel2RootController::releaseLevelScreen() {
  // The two leave together, because the picker works on the level screen's map loader.
  removeScreen(kMapPickerScreen);
  removeScreen(kGameScreen);
}

void Krel2RootController::createLevelScreen() {
  // An existing level screen is kept, along with its level and picker; the steps below are for a
  // fresh one only.
  if (getChildView(kGameScreen)) return;
  createScreen(kGameScreen);
  if (playMode == 1) {
    // Made after the level screen, whose map loader it works on.
    createScreen(kMapPickerScreen);
    // A fresh game screen enters its level, whatever the last one left pending.
    GameState::instance().setStartReason(GameState::kEntered);
    // The level loader of the level screen's issue loads this level.
    const int32_t pack = prefs() ? prefs()->getInt(PREFS_CURRENT_PACK) : 0;
    const int32_t level = prefs() ? prefs()->getInt(PREFS_CURRENT_LEVEL) : 0;
    // The pack is written counting from 1 and the level as stored: pack 0, level 4 gives "load 1
    // 4". Widening to 64 bits keeps the addition from overflowing.
    SeamLog::record("QvMapLoader", "load " + std::to_string(int64_t{pack} + 1) + " " + std::to_string(level));
  }
  if (pauseGameWhenCreated) {
    // Makes up for a pause that came during loading, when there was no level to pause yet.
    if (LevelScreen* screen = levelScreen()) screen->requestPause();
  }
}

void Krel2RootController::onBeforeChildViewShow(int32_t index) {
  switch (index) {
    case kStartupScreen: {
      createScreen(kStartupScreen);
      const int32_t notified = Functionality::getPendingLocalNotification(false);
      // A target that was already requested is not replaced by the waiting notification.
      if (pendingLaunchTarget == kNoTarget) pendingLaunchTarget = notified;
      if (notified == kNoTarget) pendingLaunchTarget = kStartWithoutNotification;
      if (auto* startup = dynamic_cast<StartupController*>(getChildView(kStartupScreen))) startup->setLaunchTarget(notified);
      setTransition(LegacyImmediateTransition::createWithDelegate(this));
      break;
    }
    // The level screen outlives being hidden, and the loading screens are made once in
    // onAfterStart. These slots are therefore not rebuilt on each show, unlike those under
    // default.
    case kGameScreen: createLevelScreen(); break;
    case kLoadingScreen:
    case kCompassLoadingScreen:
    case kMapPickerScreen: break;
    default: createScreen(index); break;
  }
  // Cleared on every show, so a pause noted while loading cannot stop some later level after the
  // player has gone elsewhere.
  pauseGameWhenCreated = false;
}

void Krel2RootController::onChildViewShown(int32_t index) {
  // A banner queued while no screen was showing, or behind the screen change, shows now.
  AchievementNotifications::showPending();
  if (index == kStartupScreen) setTransition(ScreenFades::createWhiteFade(this, ScreenFades::kScreenChange));
}

void Krel2RootController::onChildViewHidden(int32_t index) {
  // Kept for the length of this call, so that a showChildView made from one of these cases still
  // knows which screen it comes from when no view is active.
  hidingScreen = index;
  switchedWhileHiding = false;
  switch (index) {
    case kStartupScreen:
      removeScreen(index);
      // Asked only after the startup screen has gone. With the gate, onAfterStart waits until that
      // screen hides; without it the landing happens at once.
      if (ProgressPrefs::isCoppaGateNeeded()) {
        showChildView(kAgeGateScreen);
      } else {
        onAfterStart();
      }
      break;
    case kAgeGateScreen:
      removeScreen(index);
      if (prefs()) prefs()->save();
      onAfterStart();
      break;
    case kMenuScreen:
      removeScreen(index);
      if (prefs()) prefs()->save();
      break;
    case kMapPickerScreen: showChildView(kGameScreen); break;
    case kCartoonsScreen:
    case kPlayerScreen:
    case kMapScreen:
    case kBlitzScreen:
    case kAchievementsScreen: removeScreen(index); break;
    // The level and loading screens stay in place when hidden. The level screen goes through
    // releaseLevelScreen instead.
    default: break;
  }
  // Back to the root itself: the screen left and nothing took its place.
  if (returningToRoot && !switchedWhileHiding) traceSwitch(index, -1, true);
  returningToRoot = false;
  hidingScreen = -1;
}

// ---- Landing ----------------------------------------------------------------------------

void Krel2RootController::onAfterStart() {
  // showScreen refuses every switch until this controller exists, so it is created before any
  // landing below. The member holds its own reference beside the child array's.
  createScreen(kLoadingScreen);
  qvAssign(loadingController, dynamic_cast<LoadingController*>(getChildView(kLoadingScreen)));
  if (isFreeToPlayBuild()) {
    createScreen(kCompassLoadingScreen);
    qvAssign(compassLoadingController, dynamic_cast<CompassLoadingController*>(getChildView(kCompassLoadingScreen)));
  }
  FreeSuperpowersChecker::registerForUnrestrictedUser();

  const int32_t notified = Functionality::getPendingLocalNotification(false);
  // The landings are tried in order: developer level, Blitz, launch target or notification, intro,
  // and last the menu. The first that applies wins.
  if (developerLevel) {
    startDeveloperLevel();
  } else if (prefBool(PREFS_LAUNCH_TO_BLITZ)) {
    showChildView(kBlitzScreen);
    // Used up by this start, so the next one lands normally.
    prefs()->setBool(false, PREFS_LAUNCH_TO_BLITZ, false);
  } else {
    // The marker for a start without a notification has done its work and becomes plain "no
    // target", so the test below lets intro and menu through.
    if (notified == kNoTarget && pendingLaunchTarget == kStartWithoutNotification) pendingLaunchTarget = kNoTarget;
    if (notified > kNoTarget || pendingLaunchTarget >= 1) {
      processLaunchTarget(notified);
    } else if (prefBool(PREFS_PLAY_INTRO)) {
      // The level screen plays the intro; no loading screen before it.
      playMode = 1;
      prefs()->setInt(0, PREFS_CURRENT_PACK, false);
      prefs()->setInt(0, PREFS_CURRENT_LEVEL, false);
      showChildView(kGameScreen);
    } else {
      showChildView(kMenuScreen);
    }
  }
  // Tracking is skipped only when the age question was shown and its answer restricts the player;
  // either one alone does not stop it.
  if (!prefBool(PREFS_COPPA_SHOWN) || !prefBool(PREFS_COPPA_RESTRICTED)) trackInstall();
  // The social network and the friends' progress hear each other; a remembered session opens.
  SocialProgressProvider::instance()->addDelegate(FacebookNetworkManager::instance());
  FacebookNetworkManager::instance()->addDelegate(SocialProgressProvider::instance());
  FacebookNetworkManager::instance()->refresh();
  UuidRequester::instance()->requestSecureId([](bool ok) {
    if (!ok) return;
    SocialProgressProvider::instance()->reportProgressData();
    SocialProgressProvider::instance()->updateBlitzTimesWon();
  });
}

// As the map starts a level, through the loading screen, without energy or hub.
void Krel2RootController::startDeveloperLevel() {
  playMode = 1;
  prefs()->setInt(developerLevel->pack, PREFS_CURRENT_PACK, false);
  prefs()->setInt(developerLevel->level, PREFS_CURRENT_LEVEL, false);
  // The intro flag would make the level screen play the intro instead of this level.
  prefs()->setBool(false, PREFS_PLAY_INTRO, false);
  // Built before the reset below, which destroys the level description it reads. After the reset a
  // later start lands as usual.
  QvDictionary* params = dictionaryWith(U"chType"_qs, developerLevel->mode);
  developerLevel.reset();
  setScreenParams(params);
  loadingController->setTarget(kGameScreen);
  showChildView(kLoadingScreen);
}

// ---- Switching --------------------------------------------------------------------------

bool Krel2RootController::showScreen(int32_t screen, QvDictionary* params) {
  const int32_t from = activeScreen();
  // A refused switch changes nothing: transition, music, parameters and target stay as they were,
  // and the caller gets false.
  if (isTransitionInProgress() || !loadingController) {
    RoadTrace::screenRefused(from, screen);
    return false;
  }
  const SwitchRow row = switchRow(from, screen);
  if (row.look == Look::White) {
    setTransition(ScreenFades::createWhiteFade(this, ScreenFades::kScreenChange));
  } else {
    setTransition(AppertureTransition::createWithDelegate(this));
  }
  // Stops the music here, at the start of the switch, not when the new screen appears. From 2 to 9
  // it plays on; from 2 to 3 it stops.
  if (!row.musicKept) stopMusic();
  RoadTrace::screen(from, screen, transitionName(), row.musicKept);
  setScreenParams(params);
  // Parameters and target are set before the loading screen starts, since that screen then leads
  // on to the target.
  loadingController->setTarget(screen);
  showChildView(kLoadingScreen);
  return true;
}

bool Krel2RootController::showScreenThroughCompass(int32_t screen, QvDictionary* params) {
  const int32_t from = activeScreen();
  // The compass screen is created for the free edition only, so in the paid one this call is
  // refused.
  if (isTransitionInProgress() || !compassLoadingController) {
    RoadTrace::screenRefused(from, screen);
    return false;
  }
  setTransition(LegacyImmediateTransition::createWithDelegate(this));
  // The table of switches is not consulted here: music stops only when a level is being left.
  const bool musicKept = from != kGameScreen;
  if (!musicKept) stopMusic();
  RoadTrace::screen(from, screen, transitionName(), musicKept);
  setScreenParams(params);
  compassLoadingController->setTarget(screen);
  showChildView(kCompassLoadingScreen);
  return true;
}

// Keeps a reference to the new parameters and lets the old ones go; null clears them.
void Krel2RootController::setScreenParams(QvDictionary* params) { qvAssign(screenParams, params); }

void Krel2RootController::recreateLoadingController() {
  removeScreen(kLoadingScreen);
  createScreen(kLoadingScreen);
  // The member still holds the old controller up to this line, so it is freed only once the new
  // one takes its place.
  qvAssign(loadingController, dynamic_cast<LoadingController*>(getChildView(kLoadingScreen)));
}

void Krel2RootController::resetChildViews() {
  // Drops every screen at once without running its hide step. With no active view left, the next
  // showChildView starts from the root.
  qvClear(childViews);
  childViews = QvArray<View>::newArray();
  activeChildView = nullptr;
}

// ---- Life cycle -------------------------------------------------------------------------

void Krel2RootController::onApplicationPause() {
  suspended = true;
  // A request to resume the sound from before this pause no longer counts.
  soundResumePending = false;
  returnedFromBackground = true;
  const int32_t active = activeScreen();
  LevelScreen* level = levelScreen();
  // A level whose result is already showing is not paused.
  if (active == kGameScreen && level && !level->isResultScreenVisible()) level->pauseLevel();
  // A pause in the middle of a loading transition has to reach the level that follows. An existing
  // level screen is told directly; otherwise the flag lets createLevelScreen do it.
  if (active == kLoadingScreen && isTransitionInProgress()) {
    if (level) {
      level->requestPause();
    } else {
      pauseGameWhenCreated = true;
    }
  }
  MainAdSystem::processEvent(MainAdSystem::kEventApplicationPaused);
  AmazonShoppingProvider::instance()->saveCache();
}

void Krel2RootController::onApplicationResume() {
  suspended = false;
  // The sound resumes here only if the flag was raised after the pause had cleared it.
  if (soundResumePending) {
    soundResumePending = false;
    QvF::Application* application = QvF::Application::existingInstance();
    if (application && application->soundMgr) application->soundMgr->resume();
  }
  TimerElement::refreshAll();
  AmazonShoppingProvider::instance()->resumeDownloads();
  ServerConfigManager::instance()->requestConfig();
  BannerSystemManager::instance()->requestConfig();
  const int32_t target = Functionality::getPendingLocalNotification(false);
  // A notification tapped while the application was away normally restarts the screens; target 2
  // only opens the achievements, and no target leaves the player where they were.
  if (target >= 1) requestLaunchTarget(target, false);
  MainAdSystem::processEvent(MainAdSystem::kEventApplicationResumed);
}

void Krel2RootController::onRestoreStarted() {
  if (auto* cartoons = dynamic_cast<CartoonsController*>(activeScreen() == kCartoonsScreen ? getChildView(kCartoonsScreen) : nullptr)) {
    cartoons->pauseVideo();
  }
}

void Krel2RootController::onRestoreFinished() {
  if (auto* cartoons = dynamic_cast<CartoonsController*>(activeScreen() == kCartoonsScreen ? getChildView(kCartoonsScreen) : nullptr)) {
    cartoons->resumeVideo();
  }
  // Buffers are rebuilt only for a level that is on show.
  if (activeScreen() != kGameScreen) return;
  if (LevelScreen* level = levelScreen()) level->regenerateSceneBuffers();
}

void Krel2RootController::allowLandscape() { ++landscapeCounter; }

// Back to portrait happens by itself on this platform: the window never rotates.
void Krel2RootController::disallowLandscape() { --landscapeCounter; }

void Krel2RootController::cancelAllTouches() {
  if (QvF::InputManager::platformManager) QvF::InputManager::platformManager->cancelAllTouches();
}

// Kind 2 passes on the value the video ad reported, while an interstitial finishes as kind 1 with
// a fixed 1.0.
void Krel2RootController::onVideoAdFinished(float value) { ExternalAdsPresenter::instance()->onAdFinished(2, value); }

void Krel2RootController::onInterstitialAdFinished() { ExternalAdsPresenter::instance()->onAdFinished(1, 1.0f); }

void Krel2RootController::showOwnInterstitial() {
  // The ad belongs to a running level, so the call is ignored when another screen is active.
  auto* level = dynamic_cast<GameController*>(activeScreen() == kGameScreen ? getChildView(kGameScreen) : nullptr);
  if (!level) return;
  MainAdSystem::processEvent(MainAdSystem::kEventOwnInterstitial);
  level->setAdShown();
}

namespace {

// The native banners' view of the store: the no-ads bundle and its offer.
class NoAdsBundle : public NativeBannerHost {
 public:
  bool ownsNoAdsBundle() const override { return RoyalBundleElement::isBought(); }
  void offerNoAdsBundle() override { SuperiorBundlePopup::create()->initWith()->showInCurrentView(); }
};

}  // namespace

// Ads switched off for good get the base rule alone and no network client.
void Krel2RootController::installAdLogic() {
  using ExtInterstitial::AdSystem;
  // Static because the ad system lives on after this controller and keeps asking its host.
  static NoAdsBundle noAdsBundle;
  MainAdSystem::setHost(&noAdsBundle);
  if (prefBool(PREFS_AD_DISABLED)) {
    AdSystem::install(std::make_unique<VantorqAdLogic>(this, nullptr));
  } else {
    AdSystem::init(std::make_unique<MainAdLogic>(this, nullptr));
  }
}

bool isDailySpinPending() {
  return isPaidBuild() ? DailySpinConfig::instance()->available : DailySpinFtpConfig::instance()->giftAvailable;
}

// ---- Install tracking -------------------------------------------------------------------

void Krel2RootController::trackInstall() {
  // Without a tracker address nothing is sent, and an install already confirmed is not sent again.
  if (installTrackerUrl.empty() || prefBool(PREFS_INSTALL_TRACKED)) return;
  QvString* parameters = QvNative::getDeviceParameters();
  const std::string url = installTrackerUrl + (parameters ? parameters->toStdString() : std::string());
  Loader* loader = Loader::create();
  loader->setKeepCacheFile();
  // The reply comes to loaderFinished, and only that marks the install as tracked. A failed
  // request is therefore tried again at a later launch.
  loader->delegate = this;
  loader->asynchronous = true;
  loader->loadUrl(QvString::createWithStdString(url));
}

// The requested address has device parameters appended, so only its beginning is compared with the
// tracker's.
void Krel2RootController::loaderFinished(QvData*, QvString* url, bool success) {
  // A reply to another address (or none) leaves the install untracked for the next launch.
  if (!success || installTrackerUrl.empty() || !url || url->toStdString().rfind(installTrackerUrl, 0) != 0) return;
  if (!prefs()) return;
  prefs()->setBool(true, PREFS_INSTALL_TRACKED, false);
  prefs()->save();
}

// ---- Launch targets ---------------------------------------------------------------------

void Krel2RootController::registerForPushIfAllowed() {
  // No registration while the age question is still open or after an answer that restricts the
  // player.
  if (!prefs() || ProgressPrefs::isCoppaGateNeeded() || prefs()->getBool(PREFS_COPPA_RESTRICTED)) return;
  Functionality::registerForRemoteNotifications();
  prefs()->setBool(true, PREFS_PUSH_SERVER_REGISTRATION_REQUESTED, false);
}

bool Krel2RootController::requestLaunchTarget(int32_t target, bool fromNotification) {
  // The map is what target 1 asks for, so with it already on show there is nothing to do.
  if (activeChildView && target == 1 && activeScreen() == kMapScreen) return false;
  // A target still waiting is not replaced; the newer request is dropped. The result is true only
  // when the screens are actually restarted.
  if (pendingLaunchTarget >= 1) return false;
  pendingLaunchTarget = target;
  // Achievements open over the present screen, so no restart is needed. False here means "not
  // restarted", although the request has been dealt with.
  if (target == 2 && !fromNotification) {
    Functionality::clearPendingLocalNotification();
    if (GameCenterBridge::isLoggedIn()) GameCenterBridge::showAchievements();
    pendingLaunchTarget = kNoTarget;
    return false;
  }
  restartScreens();
  return true;
}

void Krel2RootController::restartScreens() {
  // The order matters: the startup resources must be back before the startup screen is built, and
  // the old views must be gone before showChildView picks its starting view.
  loadStartupResources();
  removeAllChildren();
  resetChildViews();
  setTransition(LegacyImmediateTransition::createWithDelegate(this));
  showChildView(kStartupScreen);
}

bool Krel2RootController::processLaunchTarget(int32_t notificationTarget) {
  int32_t target = pendingLaunchTarget;
  // Settles which of two targets goes first. Pending 9 with notification 9 is one request and is
  // served once. Pending 3 with notification 7 opens the menu for 3 now and leaves 7 for the end
  // of this method.
  if (target == kNoTarget || target == kStartWithoutNotification || target == notificationTarget) {
    Functionality::clearPendingLocalNotification();
    target = notificationTarget;
    notificationTarget = kNoTarget;
  }
  // Cleared before the screens are shown, because requestLaunchTarget at the end refuses while a
  // target is still pending.
  pendingLaunchTarget = kNoTarget;
  switch (target) {
    case 1: showChildView(kMapScreen); break;
    case 2:
      showChildView(kMenuScreen);
      if (GameCenterBridge::isLoggedIn()) GameCenterBridge::showAchievements();
      break;
    case 3:
    case 4:
    case 5:
    case 8:
      // The parameters are set before the menu is shown, since showing it builds the screen at
      // once. The target itself is passed along, so the menu can tell 3, 4, 5 and 8 apart.
      setScreenParams(dictionaryWith(U"skipToTheStore"_qs, target));
      showChildView(kMenuScreen);
      break;
    case 9:
      setScreenParams(dictionaryWith(U"openMissions"_qs, 1));
      showChildView(kMapScreen);
      break;
    default:
      // 6 and 7; and never a start on no screen at all.
      showChildView(kMenuScreen);
      break;
  }
  // A notification that differed from the pending target gets its turn now, normally through a
  // second restart of the screens.
  if (notificationTarget > kNoTarget) requestLaunchTarget(notificationTarget, false);
  return true;
}

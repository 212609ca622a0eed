/*
 * Debug requests are static calls that store their values in file-level variables before launch;
 * the launch set-up reads them once the engine's own launch has returned. Launch also prepares the
 * edition, crash reports and push services, and turns the notification that opened the game into a
 * launch target. Leaving the front pauses the media, rebuilds the reminder schedule and pauses the
 * root controller; coming back undoes the pauses. After a lost graphics context, one method
 * chooses between a short reload and the full restore screen, and another then drives that screen
 * call by call until it is finished.
 */
#include "game/Krel2Application.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <cmath>
#include <ctime>
#include <map>
#include <set>
#include <string>

#include "game/ads/VideoPlayer.h"
#include "game/GamePreferenceSteps.h"
#include "game/Krel2AppDelegate.h"
#include "game/PrefsOverlay.h"
#include "game/GameAnalyticsParams.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/Edition.h"
#include "game/ads/MainAdSystem.h"
#include "game/debug/ContactSheet.h"
#include "game/menus/Krel2RootController.h"
#include "game/debug/ElementSheet.h"
#include "game/debug/HubSheet.h"
#include "game/debug/ResultSheet.h"
#include "game/debug/HudSheet.h"
#include "game/debug/MapSheet.h"
#include "game/debug/DebugScreenLauncher.h"
#include "game/debug/PopupGallery.h"
#include "game/debug/SettingsBackdrop.h"
#include "game/debug/PopupSheet.h"
#include "game/media/MovieMgr.h"
#include "game/media/OALSound.h"
#include "game/media/SoundMgr.h"
#include "game/menus/Krel2RootController.h"
#include "game/map/MapStructure.h"
#include "game/menus/RestoreLoadingController.h"
#include "game/menus/StartupController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Missions.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceCatalogue.h"
#include "game/social/CloudStorage.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/store/EnergyHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/StoreSales.h"
#include "platform/CrashReporter.h"
#include "platform/Device.h"
#include "platform/FontConfig.h"
#include "platform/LocalNotifications.h"
#include "platform/Pasteboards.h"
#include "platform/PushCampaignClient.h"
#include "platform/SocialNetworkClient.h"
#include "platform/UrlCache.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/gfx/Texture2D.h"

namespace Functionality = QvNative::ApplicationFunctionality;

namespace {

// Inclusive upper bound of the search in launchTargetOf; a new kind above it would not be found
// there unless this grows too.
constexpr int32_t kLastNotificationKind = 38;
constexpr float kDay = 86400;
constexpr float kWeek = 604800;
constexpr float kTwoDays = 172800;
constexpr float kNineDays = 777600;
constexpr int64_t kMissionEndWarning = 14400;  // 4 hours
// Each list owns 15 consecutive kinds: starts use 7 to 21 and ends use 23 to 37. The two ranges
// must stay apart, because each loop cancels its whole range before scheduling.
constexpr int32_t kMissionKindsPerList = 15;
constexpr int32_t kFirstMissionStartKind = 7;
constexpr int32_t kFirstMissionEndKind = 23;
constexpr int32_t kCoinSpenderMaxCoins = 250;
constexpr int32_t kCoinSpenderSale = 4;
// A fixed step for each restoreNextResource call, not measured time.
constexpr float kRestoreStep = 0.016f;

// Strings-table entries of the reminders' texts.
constexpr int32_t kDailyFirstEntry = 109, kDailyLastEntry = 113;
constexpr int32_t kWeeklyFirstEntry = 114, kWeeklyLastEntry = 117;
constexpr int32_t kCoinSpenderEntry = 170, kGiveUpGiftEntry = 172, kEnergyFullEntry = 173;
constexpr int32_t kGateEntry = 287, kMissionStartEntry = 379, kMissionEndEntry = 380;

// Resources reloaded after a lost context, each list ending with -1.
constexpr int32_t kSystemFontResources[] = {FONT_BIG, FONT_SMALL, -1};
constexpr int32_t kStartupResources[] = {231, 96, 363, 230, 232, -1};

constexpr const char* kPhoneStoreId = "1000000001";
constexpr const char* kTabletStoreId = "1000000002";

// Packs the table into the upper 16 bits and the entry into the lower 16, so an entry must fit in
// 16 bits. scheduleRotatingReminder takes the two apart again with a shift and a mask.
int32_t stringId(int32_t entry) { return (STRINGS_TABLE << 16) | entry; }

// Whole seconds of a delay, saturating instead of overflowing (a far gate or mission time).
int32_t wholeSeconds(double seconds) {
  // NaN is the one value unequal to itself. It has to be caught before the cast, since converting
  // NaN or an out-of-range double to an integer is undefined. In range, the fraction is cut off:
  // 59.9 gives 59.
  if (!(seconds == seconds)) return 0;
  if (seconds >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (seconds <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(seconds);
}

int64_t nowSeconds() { return static_cast<int64_t>(currentTimeSeconds()); }

// For the sheet variables here, -1 means that nothing was requested and a value from 0 up is a
// request. The exceptions are the element sheet's timeline, where -1 plays each in turn, and the
// map's scroll, which has its own flag and so may hold any value.
int32_t contactSheetResource = -1;
int32_t elementSheetResource = -1;
int32_t elementSheetTimeline = -1;
bool popupSheetRequested = false;
bool popupGalleryRequested = false;
bool debugScreenRequested = false;
bool settingsScreenRequested = false;
std::optional<Krel2RootController::DeveloperLevel> developerLevel;
PrefsOverlay prefsOverlay;
bool mapSheetRequested = false;
int32_t hubSheetTab = -1;
int32_t resultSheetStars = -1;
int32_t hudSheetMode = -1;
float mapSheetScroll = -1;

Platform::FontConfig bigGeneratedFont() {
  Platform::FontConfig config;
  config.fontName = "STHeitiSC-Medium";
  config.fontSize = 48;
  config.size = 40;
  config.o_top = 16;
  config.o_bottom = 20;
  config.o_xTotal = 2;
  config.spaceWidth = 20;
  config.charOffset = -2;
  config.lineOffset = -24;
  config.strokeColor = Platform::FontColor{0, 0, 0, 0.6f};
  config.letterColor = Platform::FontColor{1, 1, 1, 1};
  config.strokeWidth = 4;
  config.strokeOffsetY = 2;
  return config;
}

// Unlike the big font, the stroke and the letters share one opaque white, and the fields not set
// here keep the defaults of FontConfig.
Platform::FontConfig smallGeneratedFont() {
  Platform::FontConfig config;
  config.fontName = "STHeitiSC-Medium";
  config.fontSize = 32;
  config.size = 32;
  config.o_top = 18;
  config.o_bottom = 18;
  config.spaceWidth = 10;
  config.lineOffset = -60;
  config.strokeColor = Platform::FontColor{1, 1, 1, 1};
  config.letterColor = Platform::FontColor{1, 1, 1, 1};
  return config;
}

}  // namespace

QvF::Application* Krel2Application::create() {
  auto* application = new Krel2Application();
  application->restoreController = nullptr;
  return application;
}

// Drops the reference kept by onGraphicsRestored if the application goes away in the middle of a
// restore.
Krel2Application::~Krel2Application() { qvClear(restoreController); }

// Kinds are tried in numeric order, whatever the order of the keys. A kind that is present but
// leads nowhere does not end the search: with keys "3" and "12", 12 still decides if 3 has no
// target.
int32_t Krel2Application::launchTargetOf(const Platform::LocalNotification& notification) {
  for (int32_t kind = 0; kind <= kLastNotificationKind; ++kind) {
    if (notification.userInfo.count(std::to_string(kind)) == 0) continue;
    const int32_t target = Krel2RootController::notificationToLaunchTarget(kind);
    if (target != Krel2RootController::kNoTarget) return target;
  }
  return Krel2RootController::kNoTarget;
}

// The tests run in order, so a notification carrying several of these keys is reported as the
// first match. A launch by remote push has no local notification and falls through to "other".
const char* Krel2Application::launchSource(const Platform::LaunchOptions& options) {
  if (options.localNotification) {
    const auto& info = options.localNotification->userInfo;
    if (info.count("0")) return "daily";
    if (info.count("1")) return "weekly";
    if (info.count("6")) return "red";
  }
  return "other";
}

float Krel2Application::quietHoursDelay(float delaySeconds) {
  // The sum is made in 64 bits and the delay is already limited to the 32-bit range, so a very
  // distant delay cannot overflow here.
  const time_t fireTime = static_cast<time_t>(nowSeconds() + wholeSeconds(delaySeconds));
  std::tm local{};
  localtime_r(&fireTime, &local);
  const int hour = local.tm_hour;
  // 34 is 10 o'clock on the following day (24 + 10). Whole hours are added, so the minutes stay:
  // 23:30 gains 11 hours and becomes 10:30, while 03:15 gains 7 hours in the branch below and
  // becomes 10:15. The largest shift is 12 hours, for a time from 22:00 to 22:59.
  if (hour >= 22) return delaySeconds + static_cast<float>((34 - hour) * 3600);
  if (hour < 10) return delaySeconds + static_cast<float>((10 - hour) * 3600);
  return delaySeconds;
}

void Krel2Application::showContactSheet(int32_t resourceId) { contactSheetResource = resourceId; }

void Krel2Application::showElementSheet(int32_t resourceId, int32_t timeline) {
  elementSheetResource = resourceId;
  elementSheetTimeline = timeline;
}

void Krel2Application::showPopupSheet() { popupSheetRequested = true; }

void Krel2Application::showPopupGallery() { popupGalleryRequested = true; }
void Krel2Application::showDebugScreen() { debugScreenRequested = true; }

void Krel2Application::showSettingsScreen() { settingsScreenRequested = true; }

void Krel2Application::playLevel(int32_t pack, int32_t level, int32_t mode) {
  developerLevel = Krel2RootController::DeveloperLevel{pack, level, mode};
}

void Krel2Application::layPrefsOver(const PrefsOverlay& overlay) { prefsOverlay = overlay; }

void Krel2Application::showMapSheet(float scrollX) {
  mapSheetRequested = true;
  mapSheetScroll = scrollX;
}

void Krel2Application::showHubSheet(int32_t tab) { hubSheetTab = tab; }
void Krel2Application::showResultSheet(int32_t stars) { resultSheetStars = stars; }
void Krel2Application::showHudSheet(int32_t mode) { hudSheetMode = mode; }

void Krel2Application::defineGeneratedFonts() {
  Platform::FontConfig::redefine(1, bigGeneratedFont());
  Platform::FontConfig::redefine(2, smallGeneratedFont());
}

void Krel2Application::onApplicationDidFinishLaunching(float width, float height) {
  defineGeneratedFonts();

  const QvF::AppConfiguration& configuration = QvF::AppConfiguration::instance();
  if (isNotIOS5()) {
    Platform::CrashReporter::configure(configuration.crashReporterBetaId, configuration.crashReporterLiveId);
    Platform::CrashReporter::start();
  }
  const Platform::LaunchOptions& options = Platform::launchOptions();
  // Every request goes to the network.
  Platform::setSharedUrlCache({0, 0, "nsurlcache"});
  SoundMgr::sourceCount = 20;
  // The window is portrait already and has no status bar.
  setUpEdition();
  // The target is recorded before the engine's launch, so code that runs during that launch can
  // already find it.
  if (options.localNotification) {
    const int32_t target = launchTargetOf(*options.localNotification);
    if (target != Krel2RootController::kNoTarget) Functionality::setPendingLocalNotification(target);
  }

  // The preferences must exist when this returns, because the store is used below without a null
  // test. The root controller may still be null and is tested before each use.
  QvF::Application::onApplicationDidFinishLaunching(width, height);
  Krel2Preferences* store = prefs();
  QvString* locale = store->getString(PREFS_LOCALE);
  // Matches "pt" anywhere in the stored locale, so a regional form such as "pt_PT" is changed too.
  // The new value no longer contains "pt", so a later launch leaves it alone.
  if (locale && locale->rangeOfString(U"pt"_qs).length > 0) store->setString(U"br"_qs, PREFS_LOCALE, true);
  // A registration requested in an earlier run is repeated at launch.
  if (store->getBool(PREFS_PUSH_SERVER_REGISTRATION_REQUESTED) && root()) root()->registerForPushIfAllowed();
  Platform::LocalNotificationCenter::standard().setBadgeNumber(0);
  if (Platform::foundationVersionNumber() >= 881) {
    Platform::PushCampaignClient::instance().startSession(configuration.pushCampaignAppKey);
  }
  // Other products of the maker see that this edition is installed, and its version.
  const std::string pasteboard = configuration.makerDomain + "." + configuration.editionKey;
  Platform::Pasteboards::setString(pasteboard, Functionality::getAppVersion(false)->toStdString());
  if (options.localNotification || options.remoteNotification) logLaunchSource(options);
  store->setInt(0, PREFS_IOS_ADS_IN_SESSION, false);
  // The flag is cleared first and raised again by checkLaunchToBlitz if this launch calls for it.
  // In the reverse order the request would be lost, and without the clearing an old value could
  // send an ordinary launch to Blitz.
  store->setBool(false, PREFS_LAUNCH_TO_BLITZ, false);
  checkLaunchToBlitz(options);
  // A debug sheet is the only thing shown: no screen starts under it.
  if ((contactSheetResource >= 0 || elementSheetResource >= 0 || mapSheetRequested || hubSheetTab >= 0 ||
       resultSheetStars >= 0 || hudSheetMode >= 0) &&
      root()) {
    // Runs before the sheets are added below, so the reset cannot affect them. The popup, debug
    // and settings requests and the developer level are not part of the condition and cause no
    // reset here.
    root()->resetChildViews();
    root()->setTransition(ImmediateTransition::create(root()));
  }
  if (contactSheetResource >= 0) attachContactSheet();
  if (elementSheetResource >= 0 && rootController) {
    rootController->addChild(ElementSheet::createWithResource(elementSheetResource, elementSheetTimeline));
  }
  if (popupSheetRequested && root()) PopupSheet::showOn(root());
  if (popupGalleryRequested && root()) PopupGallery::showOn(root());
  if (debugScreenRequested && root()) DebugScreenLauncher::showOn(root());
  if (settingsScreenRequested && root()) SettingsBackdrop::showOn(root());
  // Copied only when a level was requested, so otherwise the controller keeps its own value.
  if (developerLevel && root()) root()->developerLevel = developerLevel;
  if (mapSheetRequested && rootController) rootController->addChild(MapSheet::createWithScroll(mapSheetScroll));
  if (hubSheetTab >= 0 && rootController) rootController->addChild(HubSheet::createWithTab(hubSheetTab));
  if (resultSheetStars >= 0 && rootController) rootController->addChild(ResultSheet::createWithStars(resultSheetStars));
  if (hudSheetMode >= 0 && rootController) rootController->addChild(HudSheet::createWithMode(hudSheetMode));
}

// The sheet is added before its content is checked, so it is shown even when empty. The console
// then tells three cases apart: an image, with its number of quads; a resource that loads but is
// not an image; and one that does not load, which is left to the resource manager to report.
void Krel2Application::attachContactSheet() {
  if (!rootController) return;
  ContactSheet* sheet = ContactSheet::createWithResource(contactSheetResource);
  rootController->addChild(sheet);
  const QvString* file = resourceMgr ? resourceMgr->getResourceFileName(contactSheetResource) : nullptr;
  if (sheet->texture) {
    std::printf("contact sheet of resource %d (%s): %d quads\n", contactSheetResource,
                file ? file->toStdString().c_str() : "", sheet->texture->quadsCount);
  } else if (resourceMgr && resourceMgr->ResourceMgr::getResource(contactSheetResource)) {
    std::fprintf(stderr, "krel2: resource %d (%s) is not an image; the contact sheet is empty\n", contactSheetResource,
                 file ? file->toStdString().c_str() : "");
  } else if (resourceMgr) {
    resourceMgr->reportUnloadable(contactSheetResource);
  }
}

void Krel2Application::setUpEdition() {
  QvF::AppConfiguration& configuration = QvF::AppConfiguration::instance();
  QvString* model = QvNative::getDeviceModel();
  // A null or empty model counts as a tablet, so the phone edition needs a model name that does
  // not contain "iPad". The edition key set here later becomes part of the pasteboard name.
  const bool tablet = !model || model->length() == 0 || model->rangeOfString(U"iPad"_qs).length > 0;
  configuration.editionKey = editionKey(tablet);
  configuration.storeAppId = tablet ? kTabletStoreId : kPhoneStoreId;
}

void Krel2Application::logLaunchSource(const Platform::LaunchOptions& options) {
  QvString* source = QvString::createWithStdString(launchSource(options));
  AnalyticsSupervisor::instance()->logEventWithParams(U"LAUNCH_VIA_PUSH"_qs, [source](QvDictionary* parameters) {
    parameters->setObjectForKey(source, U"type"_qs);
  });
}

void Krel2Application::checkLaunchToBlitz(const Platform::LaunchOptions& options) {
  // The first test also guards the dereference in the second, as most launches carry no remote
  // notification.
  if (!options.remoteNotification || !Krel2AppDelegate::isBlitzPush(*options.remoteNotification)) return;
  // A Blitz push does not change the launch while the mode is unavailable or its tutorial has not
  // been shown.
  if (BlitzHelper::isBlitzAvailable() && BlitzHelper::isTutorialShown()) prefs()->setBool(true, PREFS_LAUNCH_TO_BLITZ, false);
}

// Null when there is no movie manager or it is of another type, so callers test the result.
MovieMgr* Krel2Application::movies() const { return dynamic_cast<MovieMgr*>(movieMgr); }

// The system also calls this for brief interruptions, such as an incoming call, so the reminders
// are rebuilt then as well and not just when the game goes to the background.
void Krel2Application::onApplicationWillResignActive() {
  if (MovieMgr* player = movies()) player->pauseBySystem();
  if (VideoPlayerView* video = VideoPlayer::instance()->videoView()) video->pauseBySystem();
  scheduleLocalNotifications();
  Krel2RootController* controller = root();
  // The suspended test pairs with the one in onApplicationDidBecomeActive: pause and resume reach
  // the controller alternately, even if the system repeats an event.
  if (controller && !controller->suspended) controller->onApplicationPause();
}

void Krel2Application::onApplicationDidEnterBackground() {
  if (MovieMgr* player = movies()) player->stopBySystem();
}

void Krel2Application::onApplicationDidBecomeActive() {
  if (isNotIOS5()) Platform::SocialNetworkClient::activateApp();
  CloudStorage::checkForChanges();
  if (MovieMgr* player = movies()) player->continuePlayback();
  // Back with the focus: the paused video or ad goes on (the player has no controls to resume it).
  if (VideoPlayerView* video = VideoPlayer::instance()->videoView()) video->resumeFromBackground();
  Krel2RootController* controller = root();
  if (controller && controller->suspended) controller->onApplicationResume();
}

void Krel2Application::onApplicationWillEnterForeground() {
  // Cleared on a return from the background but not in onApplicationDidBecomeActive, so a brief
  // interruption keeps the session's value.
  if (preferences) preferences->setInt(0, PREFS_IOS_ADS_IN_SESSION, false);
}

void Krel2Application::onApplicationWillTerminate() {
  if (isNotIOS5()) Platform::SocialNetworkClient::closeActiveSession();
  BlitzDataProvider::instance()->saveCache();
  // The two singletons are each other's delegates, so the link is undone in both directions before
  // the process ends.
  SocialProgressProvider::instance()->removeDelegate(FacebookNetworkManager::instance());
  FacebookNetworkManager::instance()->removeDelegate(SocialProgressProvider::instance());
  scheduleLocalNotifications();
}

void Krel2Application::didReceiveLocalNotification(const Platform::LocalNotification& notification) {
  Platform::LocalNotificationCenter::standard().setBadgeNumber(0);
  Krel2RootController* controller = root();
  // One that comes while the game is in front is only cleared.
  if (!controller || !controller->returnedFromBackground) return;
  const int32_t target = launchTargetOf(notification);
  if (target == Krel2RootController::kNoTarget) return;
  // Recorded as well as requested: if the graphics context was lost meanwhile, onGraphicsRestored
  // sees the pending target and takes its short path.
  Functionality::setPendingLocalNotification(target);
  controller->requestLaunchTarget(target, true);
}

void Krel2Application::onGraphicsRestored() {
  const int32_t target = Functionality::getPendingLocalNotification(false);
  Krel2RootController* controller = root();
  // The short path: with a target waiting and no restore under way, just the system fonts are
  // reloaded and the controller is sent to the target. If the context is lost again during a
  // restore, this is skipped and the restore starts over below.
  if (!restoreController && target >= 1) {
    reloadTextures(kSystemFontResources);
    if (controller) controller->requestLaunchTarget(target, true);
    return;
  }
  auto* startup = controller ? dynamic_cast<StartupController*>(controller->getChild(0)) : nullptr;
  // While the start-up screen is still loading, only the textures it shows itself are reloaded. No
  // restore controller is left, so restoreNextResource falls back to the engine's version.
  if (startup && !startup->resourcesLoaded) {
    reloadTextures(kStartupResources);
    qvClear(restoreController);
    return;
  }
  // Releases a restore that was interrupted by another lost context before a new one takes its
  // place.
  qvClear(restoreController);
  // The one reference create hands over is the one kept.
  restoreController = RestoreLoadingController::create();
  // It has no parent and stays outside the controller tree, which is why restoreNextResource has
  // to update and draw it by hand.
  restoreController->initWithParent(nullptr);
  if (controller) controller->onRestoreStarted();
  MainAdSystem::processEvent(MainAdSystem::kEventRestoreStarted);
  restoreController->onActivated();
}

// Returns true while there is more to restore, so the caller has to keep calling until it gets
// false. Each call advances the screen one step and draws it, and the end is tested after drawing,
// so the last step is drawn too.
bool Krel2Application::restoreNextResource() {
  if (!restoreController) return QvF::Application::restoreNextResource();
  restoreController->update(kRestoreStep);
  // The matrix is saved around the draw so that transforms made by the restore screen do not carry
  // over into later drawing.
  RenderStateStack::pushMatrix();
  restoreController->draw();
  RenderStateStack::popMatrix();
  if (!restoreController->isFinished()) return true;
  // Cleared before the callbacks, so they already find no restore under way.
  qvClear(restoreController);
  if (Krel2RootController* controller = root()) controller->onRestoreFinished();
  MainAdSystem::processEvent(MainAdSystem::kEventRestoreFinished);
  return false;
}

void Krel2Application::reloadTextures(const int32_t* ids) {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  QvString* language = Krel2ResourceMgr::currentLanguage();
  for (const int32_t* id = ids; *id != -1; ++id) {
    // The interface fonts' textures are those of the player's language.
    const int32_t localized = Krel2ResourceMgr::localizedFontId(*id, language);
    // The kind is asked of the localized id, because that is the one reloaded. Entries that are
    // neither images nor font images are passed over.
    const int32_t kind = resources->chooseVariant(localized, 0).kind;
    if (kind == RESOURCE_IMAGE || kind == RESOURCE_FONT_IMAGE) Texture2D::reloadByResourceId(localized, true);
  }
}

View* Krel2Application::createRootController() { return Krel2RootController::create()->init(); }

ResourceMgr* Krel2Application::createResourceMgr() {
  Krel2ResourceMgr* manager = (new Krel2ResourceMgr())->init();
  // Loading screens load sounds like any other resource.
  manager->soundFactory = &OALSound::createFromFile;
  return manager;
}

QvF::SoundService* Krel2Application::createSoundMgr() { return (new SoundMgr())->init(); }

QvF::MovieService* Krel2Application::createMovieMgr() { return (new MovieMgr())->init(); }

// The order matters: the installers come before init, so that they are in place when the store
// fills or migrates its values. The overlay follows init, or those values would replace it. The
// read cache is dropped last, so that progress is read from the finished store.
Preferences* Krel2Application::createPreferences() {
  GamePreferenceSteps::install();
  AnalyticsSupervisor::instance()->setParamsSource(&GameAnalyticsParams::instance());
  // The first launch's values are already signed.
  ProgressPrefs::installStoreSeams();
  MapStructure::installForProgress();
  Krel2Preferences* store = (new Krel2Preferences())->init();
  prefsOverlay.applyTo(*store);
  // The progress read cache may hold another store's words (an earlier run in this process).
  ProgressPrefs::forgetReadCache();
  return store;
}

// Unchecked casts, here and in prefs: they hold because createRootController and createPreferences
// make exactly these types. A null pointer stays null.
Krel2RootController* Krel2Application::root() const { return static_cast<Krel2RootController*>(rootController); }

Krel2Preferences* Krel2Application::prefs() const { return static_cast<Krel2Preferences*>(preferences); }

// Only adds a reminder; callers cancel the kind first where it must replace an earlier one. The
// night shift is applied before rounding to whole seconds.
void Krel2Application::scheduleReminder(int32_t kind, int32_t entry, float delaySeconds) {
  Functionality::scheduleLocalNotification(kind, gameString(entry), wholeSeconds(quietHoursDelay(delaySeconds)), false);
}

void Krel2Application::scheduleRotatingReminder(int32_t kind, QvString* lastKey, int32_t firstEntry, int32_t lastEntry,
                                                float delay) {
  Functionality::cancelLocalNotifications(kind);
  // The texts take turns; the last one used is kept as a string id of the game's table.
  const int32_t last = prefs()->getInt(lastKey);
  const int32_t lastEntryUsed = last & 0xFFFF;
  // The stored id must belong to this table and have a successor in the range. With the daily
  // range 109 to 113, a stored 111 gives 112, while 113, 0 or an id of another table starts again
  // at 109. The turn advances on each scheduling pass, whether or not the earlier reminder was
  // ever shown.
  const bool inTurn = (last >> 16) == STRINGS_TABLE && lastEntryUsed >= firstEntry - 1 && lastEntryUsed < lastEntry;
  const int32_t next = stringId(inTurn ? lastEntryUsed + 1 : firstEntry);
  prefs()->setInt(next, lastKey, false);
  scheduleReminder(kind, next & 0xFFFF, delay);
}

void Krel2Application::scheduleLocalNotifications() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  // Returning here cancels nothing, so a schedule made earlier stays as it was. The strings table
  // must be loaded because the reminder texts come from it.
  if (!preferences || !ProgressPrefs::areNotificationsOn() || !resources || !resources->hasResource(STRINGS_TABLE)) {
    return;
  }
  Krel2Preferences* store = prefs();
  const double now = currentTimeSeconds();
  // The pass replaces reminders kind by kind: the schedule is written once, when it is whole.
  const Platform::LocalNotificationCenter::Batch batch(Platform::LocalNotificationCenter::standard());

  scheduleRotatingReminder(0, PREFS_LOCAL_NOTIF_DAILY_STR_ID, kDailyFirstEntry, kDailyLastEntry, kDay);
  scheduleRotatingReminder(1, PREFS_LOCAL_NOTIF_WEEKLY_STR_ID, kWeeklyFirstEntry, kWeeklyLastEntry, kWeek);
  scheduleMissionNotifications();

  // The coin spender: at most every two days, for a player who once bought coins and is low.
  if (now > store->getDouble(PREFS_TARGETSALE_USER_COINS_SPENDER_NOTIFICATION) + kTwoDays &&
      QvCoinsHelper::getCoins() <= kCoinSpenderMaxCoins && QvCoinsHelper::getCoinsBought() >= 1) {
    // The cancel sits inside the condition, unlike that of the other kinds: a pass within the two
    // days must leave the waiting reminder alone, and cancelling outside would lose it.
    Functionality::cancelLocalNotifications(3);
    scheduleReminder(3, kCoinSpenderEntry, kTwoDays);
    store->setDouble(now, PREFS_TARGETSALE_USER_COINS_SPENDER_NOTIFICATION, false);
    // The sale opens when the reminder is due and lasts one day: for a pass at time t it runs from
    // t + 172800 to t + 259200. The night shift adds at most 12 hours, so the reminder still falls
    // within the sale.
    const auto saleStart = static_cast<int64_t>(now) + static_cast<int64_t>(kTwoDays);
    StoreSales::instance()->setHardcodedSaleWindow(kCoinSpenderSale, saleStart, saleStart + static_cast<int64_t>(kDay));
  }

  // The give-up gift: moved nine days ahead on every pass until it is due, unless the player
  // ran out of energy or opened the first gate meanwhile.
  Functionality::cancelLocalNotifications(2);
  if (!store->getBool(PREFS_TARGETSALE_USER_GIVEUP_GIFT_COMPLETE)) {
    const double due = store->getDouble(PREFS_TARGETSALE_USER_GIVEUP_GIFT_TIMESTAMP);
    // A timestamp of 0 means that none is set. A pass at 1000000 sets it to 1777600, and one at
    // 1100000 moves it on to 1877600. Once that time has passed, this block is skipped, so the
    // timestamp stays and no new reminder is made.
    if (!(due > 1 && now > due)) {
      if (store->getInt(ENERGY_WAS_ZERO) != 0 || MapStructure::instance().isFirstGateOpened()) {
        // Back to unset, with the reminder already cancelled above, so the player gets none from
        // this pass.
        store->setDouble(0, PREFS_TARGETSALE_USER_GIVEUP_GIFT_TIMESTAMP, false);
      } else {
        scheduleReminder(2, kGiveUpGiftEntry, kNineDays);
        store->setDouble(now + kNineDays, PREFS_TARGETSALE_USER_GIVEUP_GIFT_TIMESTAMP, false);
      }
    }
  }

  Functionality::cancelLocalNotifications(5);
  const int64_t gateLeft = MapStructure::instance().getMinGatesTimeLeft();
  // With nothing left to wait for, the cancelled gate reminder is not replaced.
  if (gateLeft > 0) scheduleReminder(5, kGateEntry, static_cast<float>(gateLeft));

  Functionality::cancelLocalNotifications(4);
  if (EnergyHelper::getCurrent() < store->getInt(ENERGY_REFUEL_LEVEL)) {
    scheduleReminder(4, kEnergyFullEntry, static_cast<float>(EnergyHelper::getSecondsToFull()));
  }
}

void Krel2Application::scheduleMissionNotifications() {
  Missions::Manager::instance().sortByStart();

  // Four hours before each active mission ends; missions ending together share one.
  std::set<int64_t> endingDelays;
  for (const auto& mission : Missions::Manager::instance().missions) {
    const int64_t left = Missions::MissionInstance::getSecondsLeft(mission->getDefinition());
    // The delay is counted from now, so 20000 seconds left gives 5600. A mission with exactly four
    // hours left or less gets no reminder, since its warning time has come or gone. The set merges
    // equal delays and keeps them in ascending order.
    if (left > kMissionEndWarning) endingDelays.insert(left - kMissionEndWarning);
  }
  // The whole range is cancelled, not just the kinds about to be used, because an earlier pass may
  // have scheduled more missions than there are now.
  for (int32_t kind = kFirstMissionEndKind; kind < kFirstMissionEndKind + kMissionKindsPerList; ++kind) {
    Functionality::cancelLocalNotifications(kind);
  }
  int32_t kind = kFirstMissionEndKind;
  for (int64_t delay : endingDelays) {
    // With more than 15 different times, the soonest 15 are kept, because the set is walked from
    // the smallest delay.
    if (kind >= kFirstMissionEndKind + kMissionKindsPerList) break;
    scheduleReminder(kind++, kMissionEndEntry, static_cast<float>(delay));
  }

  for (kind = kFirstMissionStartKind; kind < kFirstMissionStartKind + kMissionKindsPerList; ++kind) {
    Functionality::cancelLocalNotifications(kind);
  }
  // When each mission of the configuration that is still to come starts; missions starting
  // together share one.
  const int64_t now = nowSeconds();
  std::map<int64_t, const Missions::MissionDefinition*> starts;
  for (const Missions::MissionDefinition& mission : Missions::Config::instance().definitions()) {
    // Being outside the time window covers missions already over as well as those to come; the
    // test of the end drops the former. emplace keeps the first mission for a start time and
    // ignores later ones with the same start.
    if (!Missions::MissionInstance::isInTimeWindow(mission) && mission.end > now) starts.emplace(mission.start, &mission);
  }
  kind = kFirstMissionStartKind;
  for (const auto& [startTime, mission] : starts) {
    // The map is ordered by start time, so here too the soonest 15 are kept and kind 7 goes to the
    // earliest.
    if (kind >= kFirstMissionStartKind + kMissionKindsPerList) break;
    // At time 1000, two missions that both start at 4600 share one reminder of kind 7 with a delay
    // of 3600 seconds, before any night shift.
    scheduleReminder(kind++, kMissionStartEntry, static_cast<float>(startTime - now));
  }
}

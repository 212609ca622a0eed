#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/AdLogic.h"
#include "game/ads/Krel2BannerSystemListener.h"
#include "game/menus/RootScreens.h"
#include "qvframework/resources/Loader.h"
#include "qvframework/visual/View.h"

class CompassLoadingController;
class LoadingController;
class QvDictionary;
class FileFetcher;
class StoreXMLParser;

// The root of the whole game: owns every screen as a child view under its fixed index (the
// screen table), creates each screen before it shows and removes the passing ones when hidden,
// switches screens through the loading screen with the transition of the (from, to) pair, starts
// the game's services, decides where the player lands after the start-up screen, pauses and
// resumes with the application, keeps the pending launch target, and counts the requests for
// landscape orientation.
class Krel2RootController : public View, public LoaderDelegate, public AdLogicHost {
 public:
  // Launch targets (where the game goes once it has started): 0 none; 6 also marks a start
  // without a notification.
  static constexpr int32_t kNoTarget = 0;
  static constexpr int32_t kStartWithoutNotification = 6;

  // The install tracker's base address, ending in "?"; empty (the default) sends nothing.
  static std::string installTrackerUrl;

  // A new root with a count of 1; the caller runs init and keeps it.
  static Krel2RootController* create();
  // The launch target a local notification of the kind leads to: kinds 0 and 1 go to 7, 2, 4
  // and 5 to 1, 3 to 8, 7 to 38 to 9; any other kind to none.
  static int32_t notificationToLaunchTarget(int32_t kind);

  // Loads the start-up resources at once and starts the services.
  Krel2RootController* init() override;
  // Starts the rest of the services and shows the start-up screen.
  void activate() override;
  // While suspended nothing at all runs, not even the screens' update. While a network ad's
  // placeholder covers them, the screens wait.
  void update(float dt) override;
  // The screens, then a network ad's placeholder over them; it takes every touch and the back
  // key (its close button) while it shows.
  void draw() override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  // A switch to a screen that is not there is traced as refused.
  void showChildView(int32_t index) override;
  void returnFromChildView(View* child) override;
  void onBeforeChildViewShow(int32_t index) override;
  void onChildViewShown(int32_t index) override;
  void onChildViewHidden(int32_t index) override;

  // Where the player lands after the start-up screen and the age gate.
  void onAfterStart();
  // Through the loading screen with the transition of the (from, to) pair. A switch asked for
  // during a transition is refused (traced) and answers false, so a caller spends nothing for
  // a screen that will not come.
  bool showScreen(int32_t screen, QvDictionary* params);
  // Through the snapshot loading screen (screen 5); refused like showScreen.
  bool showScreenThroughCompass(int32_t screen, QvDictionary* params);

  void setScreenParams(QvDictionary* params);
  QvDictionary* getScreenParams() const { return screenParams; }
  int32_t getPlayMode() const override { return playMode; }
  // Drops the level loader and the game screen (after the game screen left for good): the next
  // visit makes a fresh game screen.
  void releaseLevelScreen();
  void setPlayMode(int32_t mode) { playMode = mode; }
  CompassLoadingController* getCompassLoadingController() const { return compassLoadingController; }
  // A new loading screen at 4 (its texts change with the language).
  void recreateLoadingController();
  // An empty screen array.
  void resetChildViews();

  void onApplicationPause();
  void onApplicationResume();
  void onRestoreStarted();
  void onRestoreFinished();
  void allowLandscape();
  void disallowLandscape();
  // The ad logic's side: the ends of network ads go to the ads presenter.
  void cancelAllTouches() override;
  void onVideoAdFinished(float value) override;
  void onInterstitialAdFinished() override;
  void showOwnInterstitial() override;

  // Once per install: a GET to the tracker, retried at every launch until it answers.
  void trackInstall();
  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* data, QvString* url, bool success) override;

  // Asks for push notifications unless the age gate is pending or the player is restricted.
  void registerForPushIfAllowed();
  // True when the screens restarted towards the target.
  bool requestLaunchTarget(int32_t target, bool fromNotification);
  void startDeveloperLevel();
  // Lands on the pending target (or the notification's); always true.
  bool processLaunchTarget(int32_t notificationTarget);

  // krel2 --play: a level (from 0) and its mode, shown right after start-up instead of the landing.
  struct DeveloperLevel {
    int32_t pack, level, mode;
  };
  std::optional<DeveloperLevel> developerLevel;
  bool energyEmptyAtLaunch = false;
  int32_t pendingLaunchTarget = kNoTarget;
  // Set from the application's resign-active step until its become-active step.
  bool suspended = false;
  // An external ad ended while suspended: the sounds resume with the application.
  bool soundResumePending = false;
  // Set by a pause, cleared by the next frame update.
  bool returnedFromBackground = false;
  // A pause came while the loading screen was going to a level screen not made yet.
  bool pauseGameWhenCreated = false;
  int32_t landscapeCounter = 0;
  QvDictionary* screenParams = nullptr;  // retained
  int32_t playMode = 0;
  LoadingController* loadingController = nullptr;                // retained
  CompassLoadingController* compassLoadingController = nullptr;  // retained
  // Keeps the configuration's video-ad link as "PLAYER_VAST_TAG"; registered at activation.
  std::unique_ptr<Krel2BannerSystemListener> bannerListener;
  // The own-banner places the root registers: curtains in the main menu, the pause menu and the
  // map's more-games popup, interstitials between levels and after loading, the main menu's
  // more-games list.
  std::vector<std::unique_ptr<BaseBannerSystem>> bannerSystems;
  StoreXMLParser* storeParser = nullptr;  // retained; the store configuration read at activation
  FileFetcher* contentFetcher = nullptr;  // retained; the content server's copies fetched at activation

 private:
  void dealloc() override;
  void installAdLogic();
  // The banner places in the order the feeder configuration reaches them, the listener among them.
  void registerBannerSystems();
  void createScreen(int32_t index);
  void removeScreen(int32_t index);
  void createLevelScreen();
  void loadStartupResources();
  // The content server's store configuration and world map into the caches folder, then the
  // store configuration read.
  void fetchServerCopies();
  void restartScreens();
  int32_t activeScreen() const;
  LevelScreen* levelScreen() const;
  // The road's line of a switch; the loading screens' own hops are not screens of the road.
  void traceSwitch(int32_t from, int32_t to, bool musicKept);
  const char* transitionName() const;

  // The screen being hidden while its hide step runs (a switch it starts comes from it), else -1.
  int32_t hidingScreen = -1;
  bool switchedWhileHiding = false;
  bool returningToRoot = false;
};

// Whether the daily spin waits for the player (the menu queues its resources by it).
bool isDailySpinPending();

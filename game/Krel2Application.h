#pragma once

#include <cstdint>

#include "qvframework/app/Application.h"
#include "qvframework/resources/ResourceMgr.h"

namespace Platform {
struct LaunchOptions;
struct LocalNotification;
}  // namespace Platform

class Krel2Preferences;
class MovieMgr;
class PrefsOverlay;
class Krel2RootController;
class RestoreLoadingController;

// The game's application: chooses the game's managers, does the game's launch set-up around the
// engine's, turns the life-cycle events into the root controller's pause and resume, schedules
// the reminders whenever the game leaves the front, and shows the restore screen while the
// graphics come back after a lost context.
class Krel2Application : public QvF::Application {
 public:
  // The factory the program registers with QvF::Application::setFactory.
  static QvF::Application* create();
  // Debugging: the launch puts the contact sheet of this image resource over the screens.
  static void showContactSheet(int32_t resourceId);
  // Plays element file resourceId (timeline, or each in turn for -1) over the screens.
  static void showElementSheet(int32_t resourceId, int32_t timeline);
  // The root controller shows a debug screen with a test popup once the game has started.
  static void showPopupSheet();
  // Every ready-made popup in turn on a debug screen.
  static void showPopupGallery();
  static void showDebugScreen();
  // The settings page over a plain ground, without the menu.
  static void showSettingsScreen();
  // krel2 --play: the level (from 0) shown after start-up in that mode, as the map starts it.
  static void playLevel(int32_t pack, int32_t level, int32_t mode);
  // Values laid over the saved store once it is ready (after the first launch's values or the
  // migration), before the root controller is made.
  static void layPrefsOver(const PrefsOverlay& overlay);
  // Debugging: the launch puts the whole world map over the screens, at that scroll.
  static void showMapSheet(float scrollX);
  static void showHubSheet(int32_t tab);
  static void showResultSheet(int32_t stars);
  static void showHudSheet(int32_t mode);
  // Installs the game's two configurations of the glyph generator (big and small interface
  // font); the launch does it before any generator exists.
  static void defineGeneratedFonts();

  // The launch target of a local notification: of its kind keys "0".."38", the first whose
  // kind leads somewhere; 0 when none does.
  static int32_t launchTargetOf(const Platform::LocalNotification& notification);
  // How the game was opened, for the analytics: "daily", "weekly" or "red" for those
  // reminders, "other" for any other notification or a push.
  static const char* launchSource(const Platform::LaunchOptions& options);
  // The delay moved out of the night: a notification never fires between 22:00 and 9:59 local
  // time; one that would fires that many hours later, at 10:xx.
  static float quietHoursDelay(float delaySeconds);

  ~Krel2Application() override;

  void onApplicationDidFinishLaunching(float width, float height) override;
  void onApplicationWillTerminate() override;
  void onApplicationWillResignActive() override;
  void onApplicationWillEnterForeground() override;
  void onApplicationDidEnterBackground() override;
  void onApplicationDidBecomeActive() override;
  void onGraphicsRestored() override;
  bool restoreNextResource() override;
  View* createRootController() override;
  ResourceMgr* createResourceMgr() override;
  QvF::SoundService* createSoundMgr() override;
  QvF::MovieService* createMovieMgr() override;
  MovieMgr* movies() const;
  Preferences* createPreferences() override;

  // A local notification the system hands over while the game runs: when the game comes back
  // from a pause with it (the player opened it), the game goes to its launch target.
  void didReceiveLocalNotification(const Platform::LocalNotification& notification);
  // Every reminder, each kind replacing its earlier one.
  void scheduleLocalNotifications();
  void scheduleMissionNotifications();

  Krel2RootController* root() const;
  Krel2Preferences* prefs() const;

  // Shown while the textures reload after a lost context; null otherwise.
  RestoreLoadingController* restoreController = nullptr;

 private:
  void setUpEdition();
  void attachContactSheet();
  void logLaunchSource(const Platform::LaunchOptions& options);
  void checkLaunchToBlitz(const Platform::LaunchOptions& options);
  // Reloads the textures of the images and glyph sheets of the list, which ends with -1.
  void reloadTextures(const int32_t* ids);
  void scheduleReminder(int32_t kind, int32_t entry, float delaySeconds);
  void scheduleRotatingReminder(int32_t kind, QvString* lastKey, int32_t firstEntry, int32_t lastEntry, float delay);
};

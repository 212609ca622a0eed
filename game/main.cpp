// krel2: the game on this machine's window, or headless with --headless (krel2 --help).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/BlitzCommands.h"
#include "game/CloudCommands.h"
#include "game/SocialCommands.h"
#include "game/AdCommands.h"
#include "game/VideoCommands.h"
#include "game/ads/AnalyticsClients.h"
#include "game/ads/BannerSystemManager.h"
#include "game/media/EpisodeList.h"
#include "game/ads/Edition.h"
#include "game/ads/NetworkAdSources.h"
#include "game/ads/VideoPlayer.h"
#include "game/Krel2AppDelegate.h"
#include "game/Krel2Application.h"
#include "game/map/MapDump.h"
#include "game/map/MapStructure.h"
#include "game/PrefsOverlay.h"
#include "game/level/model/MapLoader.h"
#include "game/social/BlitzServer.h"
#include "game/social/CloudStorage.h"
#include "game/social/ServerConfigManager.h"
#include "game/social/GameCenter.h"
#include "game/social/SocialSeams.h"
#include "game/store/AmazonShopping.h"
#include "qvframework/resources/FileFetcher.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"
#include "qvframework/app/linux/Bridge.h"
#include "qvframework/app/linux/CommandLine.h"
#include "qvframework/app/linux/Host.h"
#include "qvframework/app/linux/Script.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

namespace {

// Saved state that could not be written fails the run, after everything else was said.
int exitCodeAfterSaving(int code) {
  // The list is fetched once and used twice: each path is logged, and the exit code then depends
  // on whether there were any.
  const std::vector<std::string> unsaved = Platform::unsavedFiles();
  for (const std::string& path : unsaved) Platform::logLine("quitting with " + path + " not saved");
  // A run that already failed keeps its own code. With nothing unsaved, 0 stays 0; with one
  // unsaved file, 0 becomes 1, while a 2 stays 2.
  return code == 0 && !unsaved.empty() ? 1 : code;
}

// The game's servers; --offline keeps them silent through the network's reachability.
void applyServerOptions(const QvF::Linux::HostOptions& options) {
  // Content, configuration and ads have addresses of their own; the services below that take
  // serverUrl share one address, so changing that option moves them together.
  FileFetcher::setContentServer(options.contentUrl);
  ServerConfigManager::setServerUrl(options.configUrl);
  BlitzServer::setUrl(options.serverUrl);
  // The analytics sink is the game server's.
  AnalyticsClients::setServerUrl(options.serverUrl);
  // The banner feeder is the game server's too.
  BannerSystemManager::setServerUrl(options.serverUrl);
  BannerSystemManager::setTimeoutSeconds(static_cast<float>(options.netTimeout));
  VideoPlayer::setServiceUrl(options.serverUrl);
  VideoPlayer::setTimeoutSeconds(static_cast<float>(options.netTimeout));
  // The episode feed, for systems without the platform's video player.
  EpisodeListManager::setServerUrl(options.serverUrl);
  EpisodeListManager::setTimeoutSeconds(static_cast<float>(options.netTimeout));
  BlitzServer::setTimeoutSeconds(static_cast<float>(options.netTimeout));
  // The shopping endpoint is the game server's.
  amazon_shopping::Service::setServerUrl(options.serverUrl);
  amazon_shopping::Service::setTimeoutSeconds(static_cast<float>(options.netTimeout));
  NetworkAdSources::install(options.adsUrl, static_cast<float>(options.netTimeout));
}

// A --bundle-dir that cannot hold the game's assets: missing, not a folder, or empty. The
// reason, or empty when the folder may be used.
std::string unusableBundle(const std::string& folder) {
  std::error_code fault;
  // The overloads taking an error code report a failure instead of throwing, so a folder that
  // cannot be examined ends as a message and exit code 2 rather than an uncaught exception.
  if (!std::filesystem::exists(folder, fault)) return "no such folder";
  if (!std::filesystem::is_directory(folder, fault)) return "is not a folder";
  // is_empty answers false when it fails, so fault is tested after it to catch a folder that
  // exists but cannot be listed; the system's message then becomes the reason.
  if (std::filesystem::is_empty(folder, fault) || fault) return fault ? fault.message() : "is an empty folder";
  return "";
}

// The packs hold level L of pack P (both from 1): the bundle's list names it and its file is there.
bool packsHoldLevel(int32_t pack, int32_t level) {
  // The loader and its strings are used between the two pool calls, and the answer is kept in a
  // plain bool, so nothing returned depends on an object the pool may free.
  QvAutoreleasePool::drain(false);
  QvMapLoader* loader = QvMapLoader::create(QvString::createWithStdString("krel2"), nullptr);
  // The lists number packs from 1, as the option does.
  QvString* name = loader->getMapName(pack, level - 1);
  // A missing name ends the test before getMapData is asked. For --play 2-5 the lookup uses pack 2
  // and index 4.
  const bool held = name && loader->getMapData(name);
  QvAutoreleasePool::drainAndRelease();
  return held;
}

}  // namespace

// Works in stages: options, script and preference overlay, bundle folder, servers, then either a
// printing mode that returns early or the game itself. Unusable input returns 2 with its reason on
// stderr, which leaves stdout to what was asked for.
int main(int argc, char** argv) {
  using namespace QvF::Linux;
  HostOptions options;
  std::string error;
  if (!parseCommandLine(argc, argv, options, error)) {
    std::fprintf(stderr, "krel2: %s (try --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  installBlitzCommands();
  installAdCommands();
  installVideoCommands();
  installSocialCommands();
  installCloudCommands();
  Script script;
  // Without a script path the script stays as constructed and is still handed to the host.
  if (!options.scriptPath.empty() && !script.loadFile(options.scriptPath, error)) {
    std::fprintf(stderr, "krel2: %s\n", error.c_str());
    return 2;
  }
  PrefsOverlay overlay;
  if (!options.withPrefs.empty() && !overlay.load(options.withPrefs, error)) {
    std::fprintf(stderr, "krel2: --with-prefs: %s\n", error.c_str());
    return 2;
  }
  Krel2Application::layPrefsOver(overlay);
  // The folder is checked when the option names one; an empty reason lets the start go on. The
  // default folder chosen below does not pass through this check.
  if (const std::string reason = options.bundleDir.empty() ? "" : unusableBundle(options.bundleDir); !reason.empty()) {
    std::fprintf(stderr, "krel2: --bundle-dir %s: %s\n", options.bundleDir.c_str(), reason.c_str());
    return 2;
  }
  // Each edition reads its own bundle beside the program.
  if (options.bundleDir.empty()) {
    // The edition's folder takes the place of the last path component: with /opt/krel2/bundle as
    // the current directory, the result is the edition's folder inside /opt/krel2.
    const std::string besideProgram = std::filesystem::path(Platform::bundleDirectory()).parent_path().string();
    Platform::setBundleDirectory(Platform::joinPath(besideProgram, editionBundleFolder()));
  }
  applyPlatformOptions(options);
  // This reads the packs, so the bundle folder and the platform options have to be settled first.
  // A playPack of 0 or less means no level was asked for.
  if (options.playPack > 0 && !packsHoldLevel(options.playPack, options.playLevel)) {
    std::fprintf(stderr, "krel2: --play %d-%d: the packs hold no such level\n", options.playPack, options.playLevel);
    return 2;
  }
  // Addresses and timeouts are set before the sign-in and the cloud start, and before any mode
  // that returns early.
  applyServerOptions(options);
  GameCenter::instance()->signIn(options.scorerPlayerId, options.scorerPlayerAlias);
  CloudStorage::start(options.serverUrl, options.cloudAccount, static_cast<float>(options.netTimeout));
  // Returns before a host exists, yet goes through exitCodeAfterSaving, so a file left unsaved
  // still turns the result into 1.
  if (options.printDeviceId) {
    QvAutoreleasePool::drain(false);
    std::printf("%s\n", QvNative::getDeviceUUID()->toStdString().c_str());
    QvAutoreleasePool::drainAndRelease();
    return exitCodeAfterSaving(0);
  }
  if (options.dumpMap) {
    QvAutoreleasePool::drain(false);
    // The document as a new player meets it: progress is read from an empty store, never the saved one.
    Preferences* newPlayer = (new Preferences())->init();
    // The empty store must be in place before MapStructure is first asked for: a chest node's
    // constructor already reads its state and may write it.
    Preferences::sharedInstance = newPlayer;
    const MapStructure& map = MapStructure::instance();
    std::fputs(dumpMap(map).c_str(), stdout);
    int status = 0;
    if (!options.mapPath.empty()) {
      // Names the first id the map does not know, or nothing when both are known. A mapPath that
      // is not empty must hold two ids, since both are read.
      const std::string unknown = !map.getNode(options.mapPath[0]) ? options.mapPath[0]
                                  : !map.getNode(options.mapPath[1]) ? options.mapPath[1]
                                                                     : "";
      if (unknown.empty()) {
        std::fputs(dumpPath(map, options.mapPath[0], options.mapPath[1]).c_str(), stdout);
      } else {
        std::fprintf(stderr, "krel2: --path %s %s: %s names no node of the map\n", options.mapPath[0].c_str(),
                     options.mapPath[1].c_str(), unknown.c_str());
        status = 2;
      }
    }
    // The map goes first, then the shared pointer is cleared, and the store is released last, so
    // neither is left referring to a released store.
    MapStructure::resetInstance();
    Preferences::sharedInstance = nullptr;
    qvClear(newPlayer);
    QvAutoreleasePool::drainAndRelease();
    return status;
  }
  // The modes that print and return have left by now, so the save folder is checked just for runs
  // that go on to the game.
  Platform::checkSaveFolder(Platform::dataDirectory(), "data folder");
  // The factory is registered and the start screens are requested through static calls before the
  // host runs.
  QvF::Application::setFactory(&Krel2Application::create);
  if (options.contactSheet) Krel2Application::showContactSheet(*options.contactSheet);
  if (options.elementSheet) Krel2Application::showElementSheet(*options.elementSheet, options.elementSheetTimeline);
  if (options.popupSheet) Krel2Application::showPopupSheet();
  if (options.popupGallery) Krel2Application::showPopupGallery();
  if (options.debugScreen) Krel2Application::showDebugScreen();
  if (options.settingsScreen) Krel2Application::showSettingsScreen();
  if (options.mapSheet) Krel2Application::showMapSheet(static_cast<float>(options.mapScroll));
  // For the tab, the stars and the mode 0 is a real choice, so a negative value stands for "not
  // asked".
  if (options.hubSheetTab >= 0) Krel2Application::showHubSheet(options.hubSheetTab);
  if (options.resultSheetStars >= 0) Krel2Application::showResultSheet(options.resultSheetStars);
  if (options.hudSheetMode >= 0) Krel2Application::showHudSheet(options.hudSheetMode);
  // The application counts packs and levels from 0: --play 2-5 arrives here as 1 and 4, although
  // packsHoldLevel was given 2 and 5.
  if (options.playPack > 0) Krel2Application::playLevel(options.playPack - 1, options.playLevel - 1, options.playMode);
  // The delegate lives on this stack frame, so it is declared ahead of the host to outlive it, and
  // its registration is cleared once the run ends, before the frame goes away.
  Krel2AppDelegate delegate;
  setApplicationDelegate(&delegate);
  Host host(options, script);
  const int status = host.run();
  setApplicationDelegate(nullptr);
  CloudStorage::finishUploads();
  if (options.dumpBlitz) std::fputs(dumpBlitz().c_str(), stdout);
  // Asked last, so that whatever failed to save during the run or while the uploads finished still
  // counts.
  return exitCodeAfterSaving(status);
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace QvF {
namespace Linux {

// Everything the krel2 program takes on its command line. Each option is one line of the table
// in CommandLine.cpp (name, argument, help and how it is stored).
struct HostOptions {
  struct Screenshot {
    std::string path;
    int64_t frame = 0;  // 1 = the first frame drawn
  };

  bool help = false;
  bool headless = false;
  int64_t frames = 0;  // 0: until the window closes
  std::optional<double> fixedDt;
  // Headless at the real pace: the clock runs and resources load on the loader thread as in a
  // window (what a player waits for), where headless runs otherwise take fixed steps.
  bool realClock = false;
  std::string scriptPath;  // "-" reads the script from standard input
  // Seconds of game time a headless run without --frames goes on after its script's last line.
  double scriptBound = 600;
  bool trace = false;
  std::vector<Screenshot> screenshots;
  std::string dataDir;
  std::string bundleDir;
  std::optional<uint64_t> seed;
  std::optional<double> now;  // seconds since 1970
  Platform::DeviceKind device = Platform::DeviceKind::Phone;
  std::string language;
  std::string country;
  bool offline = false;
  // Reached through the cellular network rather than Wi-Fi (--network cellular).
  bool cellular = false;
  std::string giftTag;  // the push service's tag "gift" for this device
  // The platform achievement service's signed-in player (--scorer-player ID:ALIAS); empty: none.
  std::string scorerPlayerId;
  std::string scorerPlayerAlias;
  std::string keychainDir;
  std::string pasteboardDir;
  std::string storeDir;  // the platform store's account
  bool printDeviceId = false;
  // A resource id whose atlas is shown with its quads outlined and numbered, for checking art.
  std::optional<int32_t> contactSheet;
  // An element file played for looking at what was authored: one timeline, or (-1) each in turn.
  std::optional<int32_t> elementSheet;
  int32_t elementSheetTimeline = -1;
  // The whole world map element at a scroll (-1: the hero's), for looking at the map.
  bool mapSheet = false;
  int32_t hubSheetTab = -1;  // -1: no hub sheet
  int32_t resultSheetStars = -1;  // -1: no result sheet
  int32_t hudSheetMode = -1;  // -1: no HUD sheet
  double mapScroll = -1;
  // A test popup on a debug screen, for trying popups and the back key.
  bool popupSheet = false;
  // Every ready-made popup in turn, for looking at their art and texts.
  bool popupGallery = false;
  bool debugScreen = false;
  // The settings page over a plain ground, for trying the settings without the menu.
  bool settingsScreen = false;
  // A level played straight after start-up, pack and level from 1, and its mode (0-2).
  int32_t playPack = 0, playLevel = 0, playMode = 0;
  bool dumpPrefs = false;
  // Print the world map as read and quit; with mapPath, also the hero's path between two nodes.
  bool dumpMap = false;
  std::vector<std::string> mapPath;
  // A JSON object of preference values the game lays over its saved store at start.
  std::string withPrefs;
  bool dumpNotifications = false;
  // Addresses handed back to the game once it has started, in order.
  std::vector<std::string> openUrls;
  // The content server (store configuration, world map, sale pictures) and the configuration
  // server, "http://HOST[:PORT]"; none when empty, and then nothing is sent to it.
  std::string contentUrl;
  std::string configUrl;
  // The game server (Blitz matches, registration), and how long its requests may take.
  std::string serverUrl;
  // The ad networks' server (fills and creatives); none when empty, and then no ad fills.
  std::string adsUrl;
  std::string socialAccount;  // the social network account the device logs in as
  std::string cloudAccount;   // the cloud store's account (on the --server); empty: no cloud store
  std::string systemVersion;  // empty: the platform's own
  double netTimeout = 60;
  // After the run, print the Blitz lists and the queues still to send.
  bool dumpBlitz = false;
  // The push service fails every request for the device's token with this error.
  std::optional<std::string> pushFailure;
};

// False with a message for an unknown option, a missing or bad argument.
bool parseCommandLine(int argc, const char* const* argv, HostOptions& options, std::string& error);
// The --help text.
std::string usageText();
// Hands the options that configure platform services to them: directories, seed, language,
// country, network, device kind and the push service's failure.
void applyPlatformOptions(const HostOptions& options);

// The drawable size in pixels of each device the program can pretend to be.
void devicePixelSize(Platform::DeviceKind device, int32_t& width, int32_t& height);

// "2024-05-01", "2024-05-01T12:30", "2024-05-01T12:30:15.5", with "Z" or an offset such as
// "+02:00"; without one the time is UTC. False for anything else, or a date that does not exist.
bool parseIsoTime(const std::string& text, double& secondsSince1970);
// The whole second of a time, in UTC: "2024-05-01T12:30:15Z".
std::string formatIsoTime(double secondsSince1970);

}  // namespace Linux
}  // namespace QvF

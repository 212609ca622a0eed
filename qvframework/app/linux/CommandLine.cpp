/*
 * Turns the program's arguments into a HostOptions and applies the platform's share of them. Two
 * tables describe the options; parseCommandLine looks a name up in them, fetches its value and
 * lets the entry's function check and store it, while usageText prints the same tables, so an
 * option added there is both parsed and documented. Parsing only fills the structure, and
 * applyPlatformOptions then hands directories, locale, network and device settings to the platform
 * layer. The ISO time functions convert between text and seconds since 1970 in UTC.
 */
#include "qvframework/app/linux/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Device.h"
#include "platform/Paths.h"
#include "platform/PushCampaignClient.h"
#include "platform/Reachability.h"
#include "platform/RemoteNotifications.h"
#include "platform/SocialNetworkClient.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/QvRandom.h"

namespace QvF {
namespace Linux {
namespace {

// Counts and durations have bounds, so that no value keeps a headless run going past what it
// asked for (a wrapped count, a bound that never comes).
constexpr int64_t kMaxFrames = 10000000;
// Upper limit of --script-bound, so an hour of game time is the longest a script can ask for.
constexpr double kMaxScriptBound = 3600;       // seconds of game time
// Both ends are allowed values; the lower one keeps the clock moving forward on each frame.
constexpr double kMinFixedDt = 0.0001, kMaxFixedDt = 10;  // seconds a frame

// Only the number itself: strtoll and strtod would also take leading blanks or a plus.
bool startsLikeANumber(const std::string& text, bool negative) {
  // A minus passes only when the caller's range goes below zero. A lone '.' passes here too, but
  // the number functions stop at it and the callers then refuse the leftover text.
  return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.' || (negative && text[0] == '-'));
}

// Leaves value alone on failure and puts the reason in error without the option's name, which
// parseCommandLine adds in front. A caller that gives no maximum has to check the upper end itself
// before narrowing the result.
bool parseInteger(const std::string& text, int64_t minimum, int64_t& value, std::string& error,
                  int64_t maximum = INT64_MAX) {
  // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
  // would refuse a good number.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // The end test refuses trailing text such as "3x". An empty text passes that test, as its end is
  // also its start, and is caught by startsLikeANumber.
  if (!startsLikeANumber(text, minimum < 0) || *end != '\0' || errno == ERANGE || parsed < minimum ||
      parsed > maximum) {
    // The wording follows the range: --frames 0 gives "expects a whole number from 1 to 10000000,
    // not '0'", while --seed x gives "expects a whole number of 0 or more, not 'x'".
    error = "expects a whole number" +
            (maximum < INT64_MAX ? " from " + std::to_string(minimum) + " to " + std::to_string(maximum)
             : minimum > 0       ? std::string(" above 0")
             : minimum == 0      ? std::string(" of 0 or more")
                                 : std::string()) +
            ", not '" + text + "'";
    return false;
  }
  value = parsed;
  return true;
}

// The range includes both ends, except that zero is refused even with a minimum of 0; such a
// minimum means "anything above 0". Like parseInteger, it writes value only on success.
bool parseNumberWithin(const std::string& text, double minimum, double maximum, double& value, std::string& error) {
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (!startsLikeANumber(text, false) || *end != '\0' || errno == ERANGE || !std::isfinite(parsed) ||
      parsed < minimum || parsed > maximum || parsed <= 0) {
    char range[80];
    std::snprintf(range, sizeof range, "a number above 0 and at most %g", maximum);
    // Replaces the first wording when there is a real lower end: --fixed-dt 20 is told "a number
    // from 0.0001 to 10", and --script-bound 0 "a number above 0 and at most 3600".
    if (minimum > 0) std::snprintf(range, sizeof range, "a number from %g to %g", minimum, maximum);
    error = std::string("expects ") + range + ", not '" + text + "'";
    return false;
  }
  value = parsed;
  return true;
}

bool parseScreenshot(const std::string& text, HostOptions& options, std::string& error) {
  const auto at = text.rfind('@');
  if (at == std::string::npos || at == 0) {
    error = "expects FILE@FRAME, not '" + text + "'";
    return false;
  }
  HostOptions::Screenshot shot;
  shot.path = text.substr(0, at);
  // The shot is added only after its frame number parsed, so a refused option leaves no
  // half-filled entry in the list. Giving the option again adds another shot.
  if (!parseInteger(text.substr(at + 1), 1, shot.frame, error, kMaxFrames)) return false;
  options.screenshots.push_back(shot);
  return true;
}

using Apply = bool (*)(HostOptions&, const std::string&, std::string&);

// One option as both the parser and the help text see it. A null argument makes it a flag, and an
// argument text with a space in it makes the parser take two words from the command line.
struct OptionSpec {
  const char* name;
  const char* argument;  // null for a flag
  const char* help;
  // Stores the value and returns true, or returns false with a reason. An empty reason stands for
  // a missing value and is reported as "needs" plus the argument text. A flag's function has to
  // return true, since it has no argument text for that message.
  Apply apply;
};

// The order here is the order of the help text. The lambdas capture nothing, which is what lets
// them be stored as plain function pointers. Those that end in "= true" return the assigned value
// and so report success, and those that end in empty() refuse an empty value without a reason of
// their own.
const OptionSpec kOptions[] = {
    {"--help", nullptr, "show this text",
     [](HostOptions& o, const std::string&, std::string&) { return o.help = true; }},
    {"--headless", nullptr, "no window: draw off screen (no display needed)",
     [](HostOptions& o, const std::string&, std::string&) { return o.headless = true; }},
    {"--frames", "N", "quit after N frames",
     [](HostOptions& o, const std::string& v, std::string& e) { return parseInteger(v, 1, o.frames, e, kMaxFrames); }},
    {"--fixed-dt", "S", "advance the clock S seconds per frame (headless: 1/60)",
     [](HostOptions& o, const std::string& v, std::string& e) {
       double dt = 0;
       if (!parseNumberWithin(v, kMinFixedDt, kMaxFixedDt, dt, e)) return false;
       o.fixedDt = dt;
       return true;
     }},
    {"--real-clock", nullptr, "headless: run the clock at the real pace and load on the loader thread, as a window does",
     [](HostOptions& o, const std::string&, std::string&) { return o.realClock = true; }},
    {"--script", "FILE|-", "run the commands of FILE (- reads standard input) at frame boundaries",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.scriptPath = v).empty(); }},
    {"--script-bound", "S",
     "a headless run without --frames stops S seconds of game time after its script's last line (600), exit code 1",
     [](HostOptions& o, const std::string& v, std::string& e) {
       // The minimum of 0 still refuses 0 itself, so the bound is a positive time.
       return parseNumberWithin(v, 0, kMaxScriptBound, o.scriptBound, e);
     }},
    {"--trace", nullptr, "print one line per call from the host into the engine",
     [](HostOptions& o, const std::string&, std::string&) { return o.trace = true; }},
    {"--screenshot", "FILE@FRAME", "write frame FRAME (1 = the first) as a PNG image",
     [](HostOptions& o, const std::string& v, std::string& e) { return parseScreenshot(v, o, e); }},
    {"--data-dir", "DIR", "keep the saved state in DIR",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.dataDir = v).empty(); }},
    {"--bundle-dir", "DIR", "read the game's assets from DIR",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.bundleDir = v).empty(); }},
    {"--seed", "N", "seed the random source with N",
     [](HostOptions& o, const std::string& v, std::string& e) {
       int64_t seed = 0;
       if (!parseInteger(v, 0, seed, e)) return false;
       // The number is already known to be 0 or more, so the cast keeps its value.
       o.seed = static_cast<uint64_t>(seed);
       return true;
     }},
    {"--now", "ISO-TIME", "start the clock at this time (UTC unless it has an offset)",
     [](HostOptions& o, const std::string& v, std::string& e) {
       double seconds = 0;
       if (!parseIsoTime(v, seconds)) {
         e = "expects a time such as 2024-05-01T12:00:00Z, not '" + v + "'";
         return false;
       }
       o.now = seconds;
       return true;
     }},
    {"--device", "phone|tablet", "the screen to pretend: phone 640x960 (default), tablet 1536x2048",
     [](HostOptions& o, const std::string& v, std::string& e) {
       if (v == "phone")
         o.device = Platform::DeviceKind::Phone;
       else if (v == "tablet")
         o.device = Platform::DeviceKind::Tablet;
       else
         e = "expects phone or tablet, not '" + v + "'";
       // Success is read off the error text, which works because parseCommandLine hands in a
       // fresh, empty string for each option.
       return e.empty();
     }},
    {"--lang", "CODE", "the device's preferred language, for example de",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.language = v).empty(); }},
    {"--country", "CODE", "the country of the device's locale, for example DE",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.country = v).empty(); }},
    {"--system-version", "V", "the system's version (9.0 unless given; one beginning with 5 has no social network)",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.systemVersion = v).empty(); }},
    {"--offline", nullptr, "pretend the network cannot be reached",
     [](HostOptions& o, const std::string&, std::string&) { return o.offline = true; }},
    {"--network", "KIND", "how the network is reached: wifi (unless given) or cellular",
     [](HostOptions& o, const std::string& v, std::string& e) {
       if (v != "wifi" && v != "cellular") e = "expects wifi or cellular, not '" + v + "'";
       // Set for wifi as well, so a later "--network wifi" takes back an earlier "--network
       // cellular".
       o.cellular = v == "cellular";
       return e.empty();
     }},
    {"--gift-tag", "TEXT", "the push service's tag \"gift\" for this device (a free power-up gift: x;AMOUNT;HEADER;BODY)",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.giftTag = v).empty(); }},
    {"--scorer-player", "ID:ALIAS",
     "the platform achievement service's signed-in player (the id up to the last ':'); without it the "
     "service's sign-in sheet asks at start-up",
     [](HostOptions& o, const std::string& v, std::string& e) {
       // The last colon parts the two, so the id may hold colons and the alias may not: "G:1:Bob"
       // is id "G:1" with alias "Bob". Both halves have to be non-empty.
       const std::size_t colon = v.rfind(':');
       if (colon == std::string::npos || colon == 0 || colon + 1 == v.size()) {
         e = "expects ID:ALIAS, not '" + v + "'";
         return false;
       }
       o.scorerPlayerId = v.substr(0, colon);
       o.scorerPlayerAlias = v.substr(colon + 1);
       return true;
     }},
    {"--keychain-dir", "DIR", "keep the keychain (the device identifier) in DIR",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.keychainDir = v).empty(); }},
    {"--pasteboard-dir", "DIR", "keep the pasteboards shared with other products in DIR",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.pasteboardDir = v).empty(); }},
    {"--store-dir", "DIR", "keep the platform store's account (products, transactions) in DIR",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.storeDir = v).empty(); }},
    {"--print-device-id", nullptr, "print the device identifier and quit",
     [](HostOptions& o, const std::string&, std::string&) { return o.printDeviceId = true; }},
    {"--contact-sheet", "ID", "show the atlas of image resource ID with its quads outlined and numbered",
     [](HostOptions& o, const std::string& v, std::string& e) {
       int64_t id = 0;
       if (!parseInteger(v, 0, id, e)) return false;
       // Checked on the 64-bit number, before the cast could cut a large id down to one that looks
       // valid.
       if (id > 65535) {
         e = "expects a resource id below 65536, not '" + v + "'";
         return false;
       }
       o.contactSheet = static_cast<int32_t>(id);
       return true;
     }},
    {"--element-sheet", "ID[:TIMELINE]", "play element file ID over a grey ground: one timeline, or each in turn",
     [](HostOptions& o, const std::string& v, std::string& e) {
       const std::size_t colon = v.find(':');
       // The -1 stays when no timeline is given, and means that each one is played in turn. It
       // cannot be typed, because a given timeline has to be 0 or more.
       int64_t id = 0, timeline = -1;
       // Without a colon, substr takes the whole text as the id. "7:2" is file 7 with timeline 2,
       // and "7:" is refused, since the empty rest is not a number.
       if (!parseInteger(v.substr(0, colon), 0, id, e)) return false;
       if (colon != std::string::npos && !parseInteger(v.substr(colon + 1), 0, timeline, e)) return false;
       if (id > 65535 || timeline > 255) {
         e = "expects a resource id below 65536 and a timeline below 256, not '" + v + "'";
         return false;
       }
       o.elementSheet = static_cast<int32_t>(id);
       o.elementSheetTimeline = static_cast<int32_t>(timeline);
       return true;
     }},
    {"--map-sheet", nullptr, "show the whole world map over a grey ground, scrolled to the hero (or --map-scroll)",
     [](HostOptions& o, const std::string&, std::string&) { return o.mapSheet = true; }},
    {"--hub-sheet", "TAB", "show the status bar of the world map over the level start hub of the current level, on tab TAB (0-2)",
     [](HostOptions& o, const std::string& v, std::string& e) {
       int64_t tab = 0;
       if (!parseInteger(v, 0, tab, e)) return false;
       // parseInteger has already refused negative numbers, so only the upper end is left to
       // check.
       if (tab > 2) {
         e = "expects a tab 0, 1 or 2, not '" + v + "'";
         return false;
       }
       o.hubSheetTab = static_cast<int32_t>(tab);
       return true;
     }},
    {"--result-sheet", "STARS", "show the result screen of a classic win of the current level with STARS (0-3) stars",
     [](HostOptions& o, const std::string& v, std::string& e) {
       int64_t stars = 0;
       if (!parseInteger(v, 0, stars, e)) return false;
       if (stars > 3) {
         e = "expects 0 to 3 stars, not '" + v + "'";
         return false;
       }
       o.resultSheetStars = static_cast<int32_t>(stars);
       return true;
     }},
    {"--hud-sheet", "MODE",
     "show the level HUD over a grey ground in mode MODE (0-2), 3 the pause screen over it, 4 a Blitz match's HUD",
     [](HostOptions& o, const std::string& v, std::string& e) {
       int64_t mode = 0;
       if (!parseInteger(v, 0, mode, e)) return false;
       if (mode > 4) {
         e = "expects a mode 0 to 4, not '" + v + "'";
         return false;
       }
       o.hudSheetMode = static_cast<int32_t>(mode);
       return true;
     }},
    {"--map-scroll", "X", "with --map-sheet, scroll the map to X points from its left end",
     [](HostOptions& o, const std::string& v, std::string& e) {
       int64_t x = 0;
       if (!parseInteger(v, 0, x, e)) return false;
       o.mapScroll = static_cast<double>(x);
       return true;
     }},
    {"--popup-sheet", nullptr, "show a test popup on a debug screen; the back key closes it, then leaves the screen",
     [](HostOptions& o, const std::string&, std::string&) { return o.popupSheet = true; }},
    {"--debug-screen", nullptr, "open the debug screen: every numbered popup action in a list; back leaves it",
     [](HostOptions& o, const std::string&, std::string&) { return o.debugScreen = true; }},
    {"--popup-gallery", nullptr, "show every ready-made popup in turn over a grey ground",
     [](HostOptions& o, const std::string&, std::string&) { return o.popupGallery = true; }},
    {"--settings-screen", nullptr, "show the settings page over a plain ground; back leaves it, a tap on the ground opens it again",
     [](HostOptions& o, const std::string&, std::string&) { return o.settingsScreen = true; }},
    {"--play", "P-L", "after start-up, play level L of pack P (from 1) as the map starts it, without spending energy",
     [](HostOptions& o, const std::string& v, std::string& e) {
       // The first dash parts pack and level: "2-15" is pack 2, level 15. In "1--1" the rest is
       // "-1", which is refused because the minimum is 1.
       const std::size_t dash = v.find('-');
       int64_t pack = 0, level = 0;
       if (dash == std::string::npos || !parseInteger(v.substr(0, dash), 1, pack, e) ||
           !parseInteger(v.substr(dash + 1), 1, level, e) || pack > 99 || level > 999) {
         // Overwrites the reason parseInteger may have left, so a missing dash, a bad number and a
         // number out of range read alike.
         e = "expects a level P-L such as 1-1, not '" + v + "'";
         return false;
       }
       o.playPack = static_cast<int32_t>(pack);
       o.playLevel = static_cast<int32_t>(level);
       return true;
     }},
    {"--mode", "M", "with --play, the level's mode: 0 classic, 1 fruit challenge, 2 challenge",
     [](HostOptions& o, const std::string& v, std::string& e) {
       int64_t mode = 0;
       if (!parseInteger(v, 0, mode, e)) return false;
       if (mode > 2) {
         e = "expects a mode 0, 1 or 2, not '" + v + "'";
         return false;
       }
       o.playMode = static_cast<int32_t>(mode);
       return true;
     }},
    {"--dump-prefs", nullptr, "after the run, print every preference: key, kind and value",
     [](HostOptions& o, const std::string&, std::string&) { return o.dumpPrefs = true; }},
    {"--dump-map", nullptr, "print the world map's nodes, ropes and solo items as read, and quit",
     [](HostOptions& o, const std::string&, std::string&) { return o.dumpMap = true; }},
    {"--path", "FROM TO", "with --dump-map, also the hero's path from node FROM to node TO",
     [](HostOptions& o, const std::string& v, std::string& e) {
       // The value reaches this point as one text with a space in it, either joined by
       // parseCommandLine from two arguments or typed as "--path=A B".
       const std::size_t space = v.find(' ');
       if (space == std::string::npos || space == 0 || space + 1 == v.size()) {
         e = "expects two node names FROM TO, not '" + v + "'";
         return false;
       }
       // Holds either nothing or exactly two names; parseCommandLine relies on that when it reads
       // both for its message.
       o.mapPath = {v.substr(0, space), v.substr(space + 1)};
       return true;
     }},
    {"--with-prefs", "FILE.json", "lay the preference values of FILE (a JSON object of key to value) over the saved store",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.withPrefs = v).empty(); }},
    {"--dump-notifications", nullptr, "after the run, print the scheduled local notifications",
     [](HostOptions& o, const std::string&, std::string&) { return o.dumpNotifications = true; }},
    {"--open-url", "URL", "hand the address URL to the game once it has started (as often as given)",
     [](HostOptions& o, const std::string& v, std::string&) {
       // Appends instead of replacing, so the addresses keep the order in which they were given.
       o.openUrls.push_back(v);
       return !v.empty();
     }},
    {"--push-fail", "TEXT", "the push service fails to register the device, with the error TEXT",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.pushFailure = v)->empty(); }},
};

// An address of a server of the game: http or https, kept without a trailing '/'.
bool parseServerUrl(const std::string& text, std::string& url, std::string& error) {
  // rfind with position 0 can only match at the very start, which makes it a test for the prefix.
  // The comparison is exact, so upper-case letters in the scheme are refused.
  if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) {
    error = "expects an address starting with http:// or https://, not '" + text + "'";
    return false;
  }
  url = text;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return true;
}

// The servers the game talks to.
const OptionSpec kServerOptions[] = {
    {"--content-url", "URL", "the content server: the store configuration, the world map and the sale pictures",
     [](HostOptions& o, const std::string& v, std::string& e) { return parseServerUrl(v, o.contentUrl, e); }},
    {"--config-url", "URL", "the configuration server (the remote switches of the store, chests and ads)",
     [](HostOptions& o, const std::string& v, std::string& e) { return parseServerUrl(v, o.configUrl, e); }},
    {"--server", "URL", "the game server (Blitz matches and the device's registration)",
     [](HostOptions& o, const std::string& v, std::string& e) { return parseServerUrl(v, o.serverUrl, e); }},
    {"--ads-url", "URL", "the ad networks' server: the fills and creatives of interstitials and videos",
     [](HostOptions& o, const std::string& v, std::string& e) { return parseServerUrl(v, o.adsUrl, e); }},
    {"--net-timeout", "S", "seconds a request to the game server may take (60 unless given; 0.1 to 600)",
     [](HostOptions& o, const std::string& v, std::string& e) { return parseNumberWithin(v, 0.1, 600, o.netTimeout, e); }},
    {"--social-account", "ID", "the social network account (of the server's --social-seed) the device logs in as",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.socialAccount = v).empty(); }},
    {"--cloud-account", "ID", "the cloud store's account on the --server: devices of one account share their progress",
     [](HostOptions& o, const std::string& v, std::string&) { return !(o.cloudAccount = v).empty(); }},
    {"--dump-blitz", nullptr, "after the run, print the Blitz matches, players and the queues still to send",
     [](HostOptions& o, const std::string&, std::string&) { return o.dumpBlitz = true; }},
};

// Visits both tables as if they were one, the server options last. Lookup and help text both go
// through it, so neither can miss a table.
template <class Visit>
void forEachOption(const Visit& visit) {
  for (const OptionSpec& spec : kOptions) visit(spec);
  for (const OptionSpec& spec : kServerOptions) visit(spec);
}

// Needs the full name; shortened names are not matched. The pointer leads into the static tables
// and stays valid for the whole run. Null means that no option has this name.
const OptionSpec* findOption(const std::string& name) {
  const OptionSpec* found = nullptr;
  forEachOption([&](const OptionSpec& spec) {
    if (name == spec.name) found = &spec;
  });
  return found;
}

}  // namespace

// Applies the options from left to right, so a later single-valued option replaces an earlier one.
// It stops at the first error, with options already holding what came before it; the caller should
// use them only when the result is true.
bool parseCommandLine(int argc, const char* const* argv, HostOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::string value;
    bool hasValue = false;
    // Both "--frames 3" and "--frames=3".
    if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      // Split at the first '=', so the value may hold more of them: "--gift-tag=a=b" gives "a=b".
      // The value has to be copied out before the name is cut short.
      value = name.substr(equals + 1);
      name.resize(equals);
      hasValue = true;
    }
    const OptionSpec* spec = findOption(name);
    if (!spec) {
      error = "unknown option " + name;
      return false;
    }
    if (spec->argument && !hasValue) {
      if (i + 1 >= argc) {
        error = name + " needs " + spec->argument;
        return false;
      }
      // The next argument is taken as it stands, even if it starts with dashes: "--lang
      // --headless" makes "--headless" the language.
      value = argv[++i];
      // An argument of two words ("FROM TO") takes the next two.
      if (std::string(spec->argument).find(' ') != std::string::npos) {
        if (i + 1 >= argc) {
          error = name + " needs " + spec->argument;
          return false;
        }
        // Joined with one space, the form that the --path entry splits again.
        value += std::string(" ") + argv[++i];
      }
    } else if (!spec->argument && hasValue) {
      error = name + " takes no value";
      return false;
    }
    // Made anew for each option, because some entries judge success by whether it is still empty.
    std::string reason;
    if (!spec->apply(options, value, reason)) {
      // Gives for example "--lang needs CODE" for an empty value, or "--frames expects a whole
      // number ..." when the entry left a reason.
      error = name + " " + (reason.empty() ? "needs " + std::string(spec->argument) : reason);
      return false;
    }
  }
  // Checked after the loop, so --path may stand before or after --dump-map.
  if (!options.mapPath.empty() && !options.dumpMap) {
    error = "--path " + options.mapPath[0] + " " + options.mapPath[1] + " needs --dump-map";
    return false;
  }
  return true;
}

// The option list is built from the tables, but the script commands below it are fixed text and
// have to be kept in step with the script reader by hand.
std::string usageText() {
  std::string text = "usage: krel2 [options]\n";
  forEachOption([&text](const OptionSpec& spec) {
    std::string left = std::string("  ") + spec.name;
    if (spec.argument) left += std::string(" ") + spec.argument;
    // Pads the left column to 28 characters, or to two more than its length if that is longer. "
    // --frames N" has 12 and grows to 28; "  --element-sheet ID[:TIMELINE]" has 31 and gets 33, so
    // at least two spaces part it from its help.
    left.resize(std::max<std::size_t>(left.size() + 2, 28), ' ');
    text += left + spec.help + "\n";
  });
  text +=
      "\nScript commands, one a line ('#' starts a comment; positions in design units, 640x960):\n"
      "  touch down|move|up|cancel FINGER X Y   resign   background   foreground   become\n"
      "  terminate   memwarn   timechange   resize W H   wait N   sleep S   screenshot FILE\n"
      "  alert-answer N|TEXT   share done|cancel   open-url URL   push JSON\n"
      "  orientation landscape|portrait\n"
      "  tap X Y   swipe X1 Y1 X2 Y2 FRAMES   quit\n"
      "  until screen N | popup NAME | trace TEXT [within FRAMES]\n"
      "  store answer purchased|deferred|cancelled|failed CODE TEXT   store approve\n"
      "  store payments on|off   store products ok|empty|fail TEXT   store restore ok|failed TEXT|cancelled\n"
      "  blitz invite PLAYER_ID|first   blitz play SCORE FRUITS   blitz sync   blitz reward ID\n"
      "  blitz reject ID   blitz visible on|off   blitz authenticate\n"
      "  social login ok|cancel|fail   social connect   social logout   social dialog sent|cancel\n"
      "  ads skip|click|close\n"
      "'wait N' lets N display ticks pass before the next command; while the game is inactive\n"
      "the ticks pass without frames. 'sleep S' pauses S seconds (at most 60) of real time, the\n"
      "game's clock standing still, while sounds go on playing. 'alert-answer' queues the answer of a coming alert: the\n"
      "index of its button (0 is the cancel button), or the text typed into its field. Alerts\n"
      "take the queued answers in order; one without an answer is cancelled (a window shows\n"
      "alerts without a field itself).\n"
      "'store' sets the platform store's next answers: the next payment's outcome (purchased unless\n"
      "set), approves the deferred payments, allows payments or not, and answers product requests\n"
      "and restores as given.\n"
      "'blitz' does what the Blitz screens do: invites a player (the first listed with 'first'),\n"
      "ends the current match's turn with that score and fruits, syncs, collects a finished\n"
      "match's reward, rejects a match, shows or hides the Blitz profile, gives the player a Blitz\n"
      "name.\n"
      "'social login' sets how the social network's next login page answers (the player logs in\n"
      "unless told); 'social connect' asks for the login as the Connect buttons do; 'social\n"
      "dialog' sets whether the next app request or share is sent (sent unless told).\n"
      "'ads skip' closes the next network video as soon as it shows (skipped); 'ads click' taps\n"
      "the shown ad's picture; 'ads close' closes the shown ad now, as its close button does.\n"
      "'tap' puts a finger down and lifts it at the next tick; 'swipe' moves it over FRAMES ticks\n"
      "and lifts it at the one after; later lines run meanwhile ('wait' or 'until' lets the gesture\n"
      "play), a second gesture waits for the first. 'until' holds the later lines until the root's\n"
      "active screen is N, a popup named NAME is shown, or a trace line (one written after the\n"
      "'until' began) holds TEXT (quotes optional); after FRAMES ticks (1800 unless given) the run\n"
      "stops with exit code 1, naming the line. 'quit' ends the run with exit code 0. A headless\n"
      "run with a script and no --frames that ends without 'quit' stops after --script-bound.\n";
  return text;
}

// An empty text means that the option was not given, and the platform's own default is left in
// place. Options about the run itself, such as the frame count or the script, are not handled
// here.
void applyPlatformOptions(const HostOptions& options) {
  if (!options.dataDir.empty()) Platform::setDataDirectory(options.dataDir);
  if (!options.bundleDir.empty()) Platform::setBundleDirectory(options.bundleDir);
  if (!options.keychainDir.empty()) Platform::setKeychainDirectory(options.keychainDir);
  if (!options.pasteboardDir.empty()) Platform::setPasteboardDirectory(options.pasteboardDir);
  if (!options.storeDir.empty()) Platform::setStoreDirectory(options.storeDir);
  // Tests whether a seed was given, not its value, so "--seed 0" also seeds the source.
  if (options.seed) QvF::Random::seed(*options.seed);
  if (!options.language.empty()) Platform::setPreferredLanguage(options.language);
  if (!options.country.empty()) Platform::setCountryCode(options.country);
  if (options.cellular) Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaCellular);
  // Comes after the cellular line so that --offline wins when both are given.
  if (options.offline) Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  // The tag is stored under the device identifier, which is kept in the keychain, so the keychain
  // directory has to be set before this point.
  if (!options.giftTag.empty()) {
    Platform::PushCampaignClient::instance().setUserTag(QvNative::getDeviceUUID()->toStdString(), "gift",
                                                        options.giftTag, "string");
  }
  if (!options.systemVersion.empty()) Platform::setSystemVersion(options.systemVersion);
  // This call and the two after it run without a test, so the values in HostOptions replace the
  // platform's, given on the command line or not.
  Platform::SocialNetworkClient::setAccount(options.socialAccount);
  Platform::setDeviceKind(options.device);
  Platform::setTokenRequestFailure(options.pushFailure);
}

// Takes the size from the platform's standard profile of that device, so window and profile cannot
// disagree.
void devicePixelSize(Platform::DeviceKind device, int32_t& width, int32_t& height) {
  const Platform::DeviceProfile profile = Platform::standardProfile(device);
  width = profile.pixelWidth;
  height = profile.pixelHeight;
}

// Drops fractions of a second and writes UTC, a form that parseIsoTime reads back.
std::string formatIsoTime(double secondsSince1970) {
  // Rounds down, not towards zero, which matters before 1970: -0.5 becomes -1 and prints as
  // 1969-12-31T23:59:59Z, where a plain cast would give midnight of the next day.
  const auto whole = static_cast<time_t>(std::floor(secondsSince1970));
  std::tm fields{};
  gmtime_r(&whole, &fields);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &fields);
  return buffer;
}

// Takes a date, then optionally a time with optional seconds and fraction, then optionally a zone;
// without a zone it is UTC. The result is written only on success.
bool parseIsoTime(const std::string& text, double& secondsSince1970) {
  // Reads n decimal digits at pos, nothing else.
  const auto digits = [&text](std::size_t pos, std::size_t n, int& value) {
    // Tested before any character is read, so a text that ends early fails here instead of being
    // read past its end.
    if (pos + n > text.size()) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The length test has to come before text[4] and text[7] are looked at; || stops at the first
  // condition that holds.
  if (!digits(0, 4, year) || text.size() < 10 || text[4] != '-' || !digits(5, 2, month) || text[7] != '-' ||
      !digits(8, 2, day)) {
    return false;
  }
  // The date fills places 0 to 9. From here pos marks the first character not yet read, and
  // whatever is left at the end has to be a zone.
  std::size_t pos = 10;
  double fraction = 0;
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    if (!digits(pos + 1, 2, hour) || pos + 3 >= text.size() || text[pos + 3] != ':' || !digits(pos + 4, 2, minute)) {
      return false;
    }
    // Steps over the separator, hour, colon and minute: from 10 to 16, where the seconds or the
    // zone begin.
    pos += 6;
    if (pos < text.size() && text[pos] == ':') {
      if (!digits(pos + 1, 2, second)) return false;
      pos += 3;
      if (pos < text.size() && text[pos] == '.') {
        std::size_t end = pos + 1;
        double scale = 0.1;
        // Each digit counts a tenth of the one before: ".25" adds 0.2 and 0.05.
        for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end, scale /= 10) {
          fraction += (text[end] - '0') * scale;
        }
        // A point has to be followed by at least one digit.
        if (end == pos + 1) return false;
        pos = end;
      }
    }
  }
  int offsetSeconds = 0;
  const std::string zone = text.substr(pos);
  if (zone == "Z") {
    offsetSeconds = 0;
  } else if (!zone.empty()) {
    int zoneHours = 0, zoneMinutes = 0;
    // Both "+02:00" and "+0200" are read; the colon moves the minutes from place 3 to place 4 of
    // the zone. A bare "+02" is refused.
    const bool withColon = zone.size() == 6 && zone[3] == ':';
    if ((zone[0] != '+' && zone[0] != '-') || (zone.size() != 5 && !withColon) || !digits(pos + 1, 2, zoneHours) ||
        !digits(pos + (withColon ? 4 : 3), 2, zoneMinutes) || zoneHours > 23 || zoneMinutes > 59) {
      return false;
    }
    // Counts east of UTC as positive: "+02:00" is 7200 and "-01:30" is -5400.
    offsetSeconds = (zoneHours * 3600 + zoneMinutes * 60) * (zone[0] == '-' ? -1 : 1);
  }
  // digits only ensures that these are numbers, and timegm would carry a month 13 into the next
  // year instead of refusing it.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  std::tm fields{};
  // std::tm counts years from 1900 and months from 0, so May 2024 is stored as 124 and 4.
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // Reads the fields as UTC, where mktime would use the machine's own time zone. It also writes
  // the normalised date back into fields, which the next test needs.
  const time_t whole = timegm(&fields);
  // timegm rolls 31 April over into 1 May; such a date does not exist.
  if (fields.tm_mday != day || fields.tm_mon != month - 1) return false;
  // The offset is taken off because a clock east of UTC is ahead: 1970-01-02T00:00:00.5+01:00 is
  // 86400 + 0.5 - 3600 = 82800.5.
  secondsSince1970 = static_cast<double>(whole) + fraction - offsetSeconds;
  return true;
}

}  // namespace Linux
}  // namespace QvF

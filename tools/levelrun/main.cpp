// levelrun: loads one level into the real scene with the game's resources and steps it at the
// fixed step, headless (or in a window), printing the level's signature, a census of its
// objects, what happens and the outcome.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/PrefsOverlay.h"
#include "game/level/objects/Candy.h"
#include "game/level/scene/GameScene.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/scene/LevelLoading.h"
#include "game/level/scene/LevelPlayResources.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/scene/LevelValidation.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Water.h"
#include "game/map/MapStructure.h"
#include "game/media/AudioBackend.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/app/linux/ProcessEnd.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tools/levelrun/LevelRunCareless.h"
#include "tools/levelrun/LevelRunChallenge.h"
#include "tools/levelrun/LevelRunDisplay.h"
#include "tools/levelrun/LevelRunFrameCost.h"
#include "tools/levelrun/LevelRunSight.h"
#include "tools/levelrun/LevelRunFootprint.h"
#include "tools/levelrun/LevelRunLevel.h"
#include "tools/levelrun/LevelRunReach.h"
#include "tools/levelrun/LevelRunMoves.h"
#include "tools/levelrun/LevelRunOptions.h"
#include "tools/levelrun/LevelRunReplay.h"
#include "tools/levelrun/LevelRunScript.h"

namespace {

// The trace calls a body resting when both its speeds are below this.
constexpr float kRestSpeed = 0.01f;  // m/s and rad/s
constexpr int32_t kCandyTraceFrames = 30;
// --list walks the packs of ids 1 to 99 (the Blitz levels' list is id 100).
constexpr int32_t kLastListedPack = 98;
// Without --frames a run lasts until the level is decided, or 60 s of level time.
constexpr int32_t kDefaultFrames = 3600;
// Random mixes in the careless table: enough that a rate of a few in a hundred shows.
constexpr int32_t kDefaultRandomPlays = 100;
// Untouched frames the footprint watches: the hero lands on its ledge and the moving stars go
// round their paths.
constexpr int32_t kFootprintFrames = 240;

// The command line as parseOptions leaves it. After a successful parse playMode is settled for a
// run that plays a level, while map may still be empty until the level is opened.
struct Options {
  std::string bundleDir;  // empty: the "bundle" folder beside the program
  std::string mapsDir;    // empty: the bundle's maps
  std::string map;
  // Here -1 means not given, because 0 is a valid pack and a valid level.
  int32_t pack = -1, level = -1;
  int32_t mode = 0;      // the level's mode (GameState): 0 normal, 1 fruit challenge, 2 challenge
  int32_t playMode = -1;  // the root's play mode; -1: 1 for a level of a pack, as in the game, else 0
  int32_t frames = kDefaultFrames;
  std::string scriptPath;
  std::string recordPath, hintPath;
  std::string withPrefs;
  uint32_t seed = 0;
  bool trace = false;
  bool validate = false;
  // frames alone cannot tell, since "--frames 3600" equals the default. The flag decides whether a
  // run stops at the outcome, whether a window closes by itself and how long the footprint
  // watches.
  bool framesGiven = false;
  bool footprint = false;
  bool sight = false;
  bool list = false;
  bool reach = false;
  bool mute = false;
  std::string screenshot;
  // Frames count from 1, so 0 matches none.
  int32_t screenshotFrame = 0;
  bool window = false;
  std::string careless;  // a play of the careless table by name, "all" for the whole table
  int32_t carelessRandom = kDefaultRandomPlays;
  int32_t frameCostFrom = 0;  // 0: no timing
};

// Goes to stdout for --help and to stderr after a bad command line. The output formats quoted here
// are written by printf calls further down, so a change to one needs the other.
const char* kUsage =
    "usage: levelrun [--bundle-dir DIR] [--maps-dir DIR] (--map NAME | --pack P --level L | --list | --reach)\n"
    "                [--mode 0|1|2]\n"
    "                [--play-mode 0|1|2]\n"
    "                [--frames N] [--script FILE|-] [--seed N] [--trace] [--screenshot FILE@FRAME] [--window]\n"
    "                [--validate] [--record FILE|DIR/] [--hint FILE|DIR/] [--careless PLAY|all]\n"
    "                [--careless-random N]\n"
    "                [--with-prefs FILE] [--footprint] [--sight] [--mute]\n"
    "  --bundle-dir DIR   the bundle (default: the \"bundle\" folder beside levelrun)\n"
    "  --maps-dir DIR     read levels, map lists and the design document from DIR, else the bundle's maps\n"
    "  --list             print every level of the map lists' packs, one a line in play order: \"PACK LEVEL NAME\n"
    "                     MODES\", MODES the modes it is played in (0, and 1 and 2 where its node for the mode\n"
    "                     sets a condition); exit 1 when a listed level does not load\n"
    "  --reach            walk the bundle's world map as play alone can: every listed level won in its\n"
    "                     modes, every gate opened by the medals won or, on the main road, its wait; print\n"
    "                     \"reach levels=N of M medals=K\", a \"wait-only GATE ...\" line for each main-road gate\n"
    "                     that asks more medals than the levels before it give, and a \"problem ...\" line for each level\n"
    "                     without a node or out of reach, each node without a level, each side gate that\n"
    "                     never opens and each note on the map document; exit 1 when there is one\n"
    "  --mode M           the level's mode: 0 normal, 1 fruit challenge, 2 challenge\n"
    "  --play-mode P      the game's play mode: 1 (the default with --pack, as the game plays levels from\n"
    "                     the map: the pack's theme, the first level's intro), 2 levels in order, 0 (the\n"
    "                     default with --map) outside the map: the level's named theme\n"
    "  --frames N         play N frames (default: until the level is won or lost, at most 3600: 60 s)\n"
    "  --careless PLAY    play one play of the careless table, generated from the level (\"none\",\n"
    "                     \"early-cut/rope1@12\", \"random/7\"...); \"all\" plays the whole table, one line a play:\n"
    "                     \"careless NAME outcome WON|LOST|NONE frame=F stars=S [challenge ...]\"\n"
    "  --careless-random N  random mixes in the table (default 100)\n"
    "  --screenshot F@N   draw frame N (1 is the first) headless and write it to F as PNG\n"
    "  --window           play the level in a window with the mouse until it is closed (or --frames)\n"
    "  --record FILE      journal the run and write it to FILE (DIR/: named as the level's solution)\n"
    "  --hint FILE        play the journal FILE into the level as the hint does, without waiting\n"
    "  --with-prefs FILE  lay the JSON object FILE over the player's preferences, as krel2 does\n"
    "  --footprint        play untouched (240 frames unless --frames) and print what a player must see or\n"
    "                     touch, one line a rectangle in scene pixels: \"footprint KIND N LEFT TOP WIDTH HEIGHT\"\n"
    "                     (hero, ledge, candy, star, grab, tappable, trigger, balloon-generator)\n"
    "  --mute             no sound at all (nothing loads or mixes it): the quick start of batch runs\n"
    "  --sight            with the play (a --script or untouched), print what a player loses sight of before\n"
    "                     the level is decided, one line each: \"sight candy N off the screen from frame F to\n"
    "                     G, furthest at (X, Y)\", \"sight star N past the screen's edge|on a piece of scenery\n"
    "                     at (X, Y) at frame F\"\n"
    "  --frame-cost F     from frame F on, time each frame on the thread's CPU clock beside a step of a\n"
    "                     plain Box2D copy of the world taken at frame F, and print both per frame\n";

// "FILE@FRAME" with a frame of at least 1.
bool readScreenshot(const std::string& text, Options& options) {
  const std::size_t at = text.rfind('@');
  if (at == std::string::npos || at == 0) return false;
  // Stored before the frame is checked. A false return ends parseOptions with an error, so the
  // half-read pair is not used.
  options.screenshot = text.substr(0, at);
  char* end = nullptr;
  const long frame = std::strtol(text.c_str() + at + 1, &end, 10);
  // Refuses "x.png@" (no digits), "x.png@12x" (text after them) and frames out of range; strtol
  // turns a number too large for it into the largest long, which the upper limit catches.
  if (end == text.c_str() + at + 1 || *end || frame < 1 || frame > 10000000) return false;
  options.screenshotFrame = static_cast<int32_t>(frame);
  return true;
}

// Works in two passes: the loop reads the words one by one, then the checks below look at the
// options together, so their order on the command line does not matter to the checks. On false,
// error holds the message and options may be partly filled.
bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Moves i on, so the loop does not read the value as an option. Whatever word follows is
    // taken, even one that starts with "--".
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    // A new flag without a value must be added to this list. Otherwise it would swallow the next
    // word: in "--mute --trace" the second would become the value of the first. An unknown option
    // counts as taking a value as well.
    const bool takesValue = option != "--trace" && option != "--validate" && option != "--window" &&
                            option != "--footprint" && option != "--sight" && option != "--list" &&
                            option != "--reach" &&
                            option != "--mute";
    const char* text = takesValue ? value() : "";
    if (!text) {
      error = option + " needs a value";
      return false;
    }
    // Filled by readCount inside the conditions below. A value it refuses makes the whole
    // condition false, so "--mode 5" falls through to the last branch and is reported as a bad
    // option with its value.
    int32_t number = 0;
    if (option == "--bundle-dir") {
      options.bundleDir = text;
    } else if (option == "--maps-dir") {
      options.mapsDir = text;
    } else if (option == "--map") {
      options.map = text;
    } else if (option == "--pack" && readCount(text, 0, 999, number)) {
      options.pack = number;
    } else if (option == "--level" && readCount(text, 0, 999, number)) {
      options.level = number;
    } else if (option == "--mode" && readCount(text, 0, 2, number)) {
      options.mode = number;
    } else if (option == "--play-mode" && readCount(text, 0, 2, number)) {
      options.playMode = number;
    } else if (option == "--frames" && readCount(text, 1, 10000000, number)) {
      options.frames = number;
      options.framesGiven = true;
    } else if (option == "--seed" && readCount(text, 0, 2147483647, number)) {
      options.seed = static_cast<uint32_t>(number);
    } else if (option == "--script") {
      options.scriptPath = text;
    } else if (option == "--record") {
      options.recordPath = text;
    } else if (option == "--hint") {
      options.hintPath = text;
    } else if (option == "--careless") {
      options.careless = text;
    } else if (option == "--careless-random" && readCount(text, 0, 100000, number)) {
      options.carelessRandom = number;
    } else if (option == "--frame-cost" && readCount(text, 1, 10000000, number)) {
      options.frameCostFrom = number;
    } else if (option == "--with-prefs") {
      options.withPrefs = text;
    } else if (option == "--screenshot" && readScreenshot(text, options)) {
    } else if (option == "--trace") {
      options.trace = true;
    } else if (option == "--validate") {
      options.validate = true;
    } else if (option == "--window") {
      options.window = true;
    } else if (option == "--footprint") {
      options.footprint = true;
    } else if (option == "--sight") {
      options.sight = true;
    } else if (option == "--list") {
      options.list = true;
    } else if (option == "--reach") {
      options.reach = true;
    } else if (option == "--mute") {
      options.mute = true;
    } else {
      error = "bad option " + option + (takesValue ? std::string(" ") + text : std::string());
      return false;
    }
  }
  // These two runs look at all listed levels, so they leave before a level is asked for. Even a
  // lone --pack or --level is refused, so that nobody expects a filtered list.
  if (options.list || options.reach) {
    if (options.list && options.reach) {
      error = "--list and --reach are two runs";
      return false;
    }
    if (options.map.empty() && options.pack < 0 && options.level < 0) return true;
    error = std::string(options.list ? "--list" : "--reach") + " takes no level";
    return false;
  }
  // A pack needs its level and a level its pack; one without the other is refused here unless a
  // map is named.
  if (options.map.empty() && (options.pack < 0 || options.level < 0)) {
    error = "give --map NAME or --pack P --level L (or --list)";
    return false;
  }
  // Must wait until the whole line is read, because --map may come after --play-mode or be absent.
  // A level named by --map gets 0 even if a pack is given too.
  if (options.playMode < 0) options.playMode = options.map.empty() ? 1 : 0;
  if (options.window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "--window needs a display ($DISPLAY or $WAYLAND_DISPLAY)";
    return false;
  }
  if (!options.careless.empty() && !options.scriptPath.empty()) {
    error = "--careless and --script do not go together";
    return false;
  }
  // The overload with an error code does not throw: a path that does not exist simply gives false
  // and ends in the message below.
  if (std::error_code fault; !options.mapsDir.empty() && !std::filesystem::is_directory(options.mapsDir, fault)) {
    error = "--maps-dir " + options.mapsDir + " is no folder";
    return false;
  }
  // An empty folder would quietly hand every look-up to the bundle's maps.
  if (std::error_code fault; !options.mapsDir.empty() && std::filesystem::is_empty(options.mapsDir, fault)) {
    error = "--maps-dir " + options.mapsDir + " is an empty folder";
    return false;
  }
  if (!options.screenshot.empty() && options.window) {
    error = "--screenshot and --window do not go together";
    return false;
  }
  // The default limit counts here as well: a screenshot of frame 4000 needs "--frames 4000" or
  // more, since frames is 3600 otherwise.
  if (!options.screenshot.empty() && options.screenshotFrame > options.frames) {
    error = "--screenshot frame " + std::to_string(options.screenshotFrame) + " comes after the last frame";
    return false;
  }
  return true;
}

// A folder or anything else that is not a file gives its reason instead of a stream exception.
bool readText(const std::string& path, std::string& text, std::string& reason) {
  // A script path of "-" reads standard input to its end. This way reports success even when
  // nothing was there, which parses as a script without commands.
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::optional<std::string> bytes = Platform::readFile(path, &reason);
  if (!bytes) return false;
  text = std::move(*bytes);
  return true;
}

// What the file holds by node kind, for the census line; names of no kind go to unknown.
std::string census(XMLNode* root, std::vector<std::string>& unknown) {
  // A sorted map, so the census line lists its kinds in the same order on each run and two outputs
  // can be compared.
  std::map<std::string, int32_t> counts;
  int32_t index = 0;
  for (XMLNode* node : levelNodes(root)) {
    // Counts each node, known or not, so the number in a message is the node's place among
    // levelNodes, starting from 1.
    ++index;
    const std::string name = node->name ? node->name->toStdString() : "";
    const LevelLoading::NodeKind* kind = LevelLoading::kindOf(name);
    // Nodes without a kind share the "ignored" count, whether left out on purpose or not. The
    // second sort is also named in unknown, which main reports as load problems.
    counts[kind ? kind->name : "ignored"] += 1;
    if (!kind && !isIgnoredOnPurpose(name)) {
      unknown.push_back("node " + std::to_string(index) + " <" + name + "> is no kind of level object");
    }
  }
  std::string line = "census";
  for (const auto& [name, count] : counts) line += " " + name + "=" + std::to_string(count);
  return line;
}

// What the trace last said of one body. Starting as moving means that a body already at rest in
// its first frame is reported once, while one that moves from the start stays silent until it
// settles.
struct RestWatch {
  bool resting = false;
};

// The script's "expect" line against the outcome; empty when it holds.
std::string unmetExpectation(const LevelRunExpectation& expected, const LevelRunOutcome& outcome,
                             const LevelRunChallengeVerdict& challenge) {
  // The checks run from the outcome to the details and the first that fails is the one reported. A
  // script without an "expect" line has nothing to fail.
  if (!expected.present) return "";
  const std::string wanted = expected.won ? "won" : "lost";
  // An undecided level meets neither "won" nor "lost".
  if (!outcome.decided || outcome.won != expected.won) return "expected " + wanted;
  // The frame itself still counts: with "by 300" a win at frame 300 holds and one at 301 does not.
  if (expected.byFrame >= 0 && outcome.frame > expected.byFrame) {
    return "expected " + wanted + " by frame " + std::to_string(expected.byFrame);
  }
  // The count must be equal, not at least as high: "stars 2" fails on a run with 3.
  if (expected.stars >= 0 && outcome.stars != expected.stars) return "expected stars " + std::to_string(expected.stars);
  if (expected.challenge && !challenge.met) return "expected the challenge met";
  return "";
}

// Falls back to "none" both for a scene without a theme and for a theme id without a name, so that
// main's printf gets a string and not a null pointer.
const char* themeName(const GameScene* scene) {
  const char* name = scene->getTheme() ? LevelTheme::nameOf(scene->getTheme()->themeId) : nullptr;
  return name ? name : "none";
}

// Prints just the changes between resting and moving. watches belongs to the caller and must live
// across frames, since it holds the state each body is compared with.
void traceRests(const GameScene& scene, int32_t frame, std::map<const GeneralPolygon*, RestWatch>& watches) {
  int32_t index = 0;
  for (const GeneralPolygon* polygon : scene.getDynamicPolygons()) {
    ++index;
    const b2Body* body = polygon->getBody();
    // Both speeds have to be low: a wheel spinning on the spot is still moving, and so is a box
    // that slides without turning.
    const bool resting = body->GetLinearVelocity().Length() < kRestSpeed && std::fabs(body->GetAngularVelocity()) < kRestSpeed;
    RestWatch& watch = watches[polygon];
    if (resting != watch.resting) {
      std::printf("frame %d: dynamic polygon %d %s at (%.1f, %.1f)\n", frame, index, resting ? "rests" : "moves",
                  polygon->x, polygon->y);
    }
    watch.resting = resting;
  }
}

// Where each candy is, every half second of level time.
void traceCandies(const GameScene& scene, int32_t frame) {
  if (frame % kCandyTraceFrames != 0) return;
  int32_t index = 0;
  for (const Candy* candy : scene.getCandies()) {
    std::printf("frame %d: candy %d at (%.1f, %.1f)\n", frame, ++index, candy->x, candy->y);
  }
}

// Where the water's surface is and how often it splashed so far, as often as the candies.
void traceWater(const GameScene& scene, int32_t frame) {
  const Water* water = scene.getWater();
  // A level may have no water, in which case there is nothing to trace.
  if (!water || frame % kCandyTraceFrames != 0) return;
  std::printf("frame %d: water at %.1f, splash count %d\n", frame, water->getLevel(), water->getSplashCount());
}

// Steps the scene frame by frame, with the script's touches (and in a window the mouse's),
// drawing where a display asks for it. False when the screenshot could not be written.
bool play(GameScene* scene, const Options& options, const LevelRunScript& script, std::optional<LevelRunCareless>& careless,
          LevelRunDisplay* display, const LevelRunOutcome& outcome, std::optional<LevelRunFrameCost>& frameCost,
          std::optional<LevelRunSight>& sight) {
  std::map<const GeneralPolygon*, RestWatch> watches;
  // One index for each script list. They just move forward, which relies on the frame order parse
  // leaves, and so each entry is applied once. Frames start at 1, so an entry for frame 0 is
  // applied before the first step.
  std::size_t nextTouch = 0, nextPower = 0, nextSleep = 0;
  // Carries the display's mouse events to the scene; pumpEvents gets it in window runs.
  LevelRunDisplay::TouchHandler mouse{
      [scene](float x, float y, int32_t finger) { scene->onTouchDown(x, y, finger); },
      [scene](float x, float y, int32_t finger) { scene->onTouchMove(x, y, finger); },
      [scene](float x, float y, int32_t finger) { scene->onTouchUp(x, y, finger); },
  };
  const auto step = std::chrono::duration<double>(GameScene::kStepLength);
  // An absolute time that grows by one step for each frame. Time spent on drawing is thus taken
  // from the wait instead of being added to it.
  auto deadline = std::chrono::steady_clock::now();
  // A window without --frames has no last frame and stays until it is closed; the default of 3600
  // holds for headless runs.
  for (int32_t frame = 1; options.window ? !options.framesGiven || frame <= options.frames : frame <= options.frames;
       ++frame) {
    for (; nextSleep < script.sleeps.size() && script.sleeps[nextSleep].frame <= frame; ++nextSleep) {
      std::this_thread::sleep_for(std::chrono::duration<double>(script.sleeps[nextSleep].seconds));
      // Starts the pacing again after the pause. With the old deadline a window would rush through
      // the steps it believes it missed, about 120 of them after a sleep of 2 seconds.
      deadline = std::chrono::steady_clock::now();
    }
    // Power modes go before touches, so a touch on the same frame meets the mode already switched.
    // Input of either kind goes in before the step of its frame.
    for (; nextPower < script.powers.size() && script.powers[nextPower].frame <= frame; ++nextPower) {
      scene->setPowerMode(script.powers[nextPower].mode, 1);
    }
    for (; nextTouch < script.touches.size() && script.touches[nextTouch].frame <= frame; ++nextTouch) {
      LevelRunMoves::apply(*scene, script.touches[nextTouch]);
    }
    // Acts at the same point as script touches, before the step. parseOptions does not let a named
    // play and a script run together.
    if (careless) careless->act(*scene, frame);
    // Timing needs a world to compare with. The scene's step is handed over as a lambda so that
    // frameCost can measure it; otherwise the same step runs directly.
    if (frameCost && frameCost->timed(frame) && scene->getWorld()) {
      frameCost->frame(*scene->getWorld(), [scene] { scene->update(GameScene::kStepLength); });
    } else {
      scene->update(GameScene::kStepLength);
    }
    // outcome is the caller's object, held by reference, and can change during the update above.
    // Once the level is decided, what leaves the screen no longer matters.
    if (sight && !outcome.decided) sight->take(*scene, frame);
    if (options.trace) {
      traceRests(*scene, frame, watches);
      traceCandies(*scene, frame);
      traceWater(*scene, frame);
    }
    // A window draws each frame, a headless run just the one it captures. The drawing has to come
    // before the capture below.
    if (display && (options.window || frame == options.screenshotFrame)) display->draw(scene);
    if (display && frame == options.screenshotFrame) {
      std::string error;
      // A failed capture ends the run at once and is the one way play returns false. main still
      // prints the outcome reached so far, but exits with 1.
      if (!display->capture(options.screenshot, error)) {
        std::fprintf(stderr, "levelrun: screenshot %s: %s\n", options.screenshot.c_str(), error.c_str());
        return false;
      }
    }
    if (options.window) {
      display->present();
      // False ends the loop, though not as an error: play still returns true, and main goes on to
      // the reports.
      if (!display->pumpEvents(mouse)) break;
      // The fixed step at its own pace: one step per 1/60 s or so.
      deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
      std::this_thread::sleep_until(deadline);
    }
    // Lets go of the objects autoreleased during this frame, which would otherwise pile up over
    // thousands of steps. A pointer kept across frames needs its own retain.
    QvAutoreleasePool::drainAndRelease();
    // Holds back the early end: with the level won at frame 400 and a screenshot asked of frame
    // 500, the run goes on to 500. A run with --frames plays its full count even after the
    // outcome.
    const bool screenshotDone = options.screenshot.empty() || frame >= options.screenshotFrame;
    if (!options.framesGiven && !options.window && outcome.decided && screenshotDone) break;
  }
  return true;
}

// Every play of the careless table from the level's start, one line each.
void playCarelessTable(const LevelRunLevel& level, const LevelRunSource& source, const Options& options,
                       const CarelessCensus& census) {
  for (const CarelessPlay& play : carelessTable(census, options.carelessRandom)) {
    // A new player for each play, so no progress through the acts is carried from one line of the
    // table to the next.
    LevelRunCareless player(play);
    // A play without acts gets the full length. Others stop kCarelessSettle frames after their
    // last act, or at the frame limit if that comes first, which keeps a long table quick.
    const int32_t lastFrame =
        play.acts.empty() ? options.frames : std::min(options.frames, play.lastActFrame() + kCarelessSettle);
    const LevelRunResult result = playFromStart(level, source, options.seed, options.mode, lastFrame,
                                                [&player](GameScene& scene, int32_t frame) { player.act(scene, frame); });
    // The challenge part is printed for modes 1 and 2 alone. In mode 0 both last strings are
    // empty, so the line ends after the stars.
    std::printf("careless %s outcome %s frame=%d stars=%d%s%s\n", play.name.c_str(),
                result.decided ? (result.won ? "WON" : "LOST") : "NONE", result.frame, result.stars,
                options.mode != 0 ? " " : "", options.mode != 0 ? result.challenge.line().c_str() : "");
  }
}

// The footprint of the level played untouched from its start, one line a rectangle.
void printFootprint(const LevelRunLevel& level, const LevelRunSource& source, const Options& options) {
  LevelRunFootprint footprint;
  // The callback looks at the scene on each frame, and footprint gathers the areas over the whole
  // run; they are read once playFromStart is back. --frames replaces the 240 frames of the
  // default.
  playFromStart(level, source, options.seed, options.mode, options.framesGiven ? options.frames : kFootprintFrames,
                [&footprint](GameScene& scene, int32_t frame) { footprint.take(scene, frame); });
  // Areas are held as edges, while the output gives a size: left 10 and right 50 print as left 10
  // and width 40.
  for (const LevelRunFootprint::Area& area : footprint.areas()) {
    std::printf("footprint %s %d %.1f %.1f %.1f %.1f\n", area.kind.c_str(), area.index, area.left, area.top,
                area.right - area.left, area.bottom - area.top);
  }
}

// The --list run: no scene, no resources; the exit code.
int printLevelList(const std::string& mapsDir) {
  std::vector<LevelRunListed> levels;
  std::string error;
  // The result is kept rather than acted on at once: the levels gathered are still printed when
  // one fails, with the error and exit code 1 after them.
  const bool loaded = listLevels(mapsDir, kLastListedPack, levels, error);
  for (const LevelRunListed& level : levels) {
    std::printf("%d %d %s", level.pack, level.index, level.name.c_str());
    for (int32_t mode : level.modes) std::printf(" %d", mode);
    std::printf("\n");
  }
  if (!loaded) std::fprintf(stderr, "levelrun: %s\n", error.c_str());
  return loaded ? 0 : 1;
}

// The --reach run: the listed levels against the bundle's world map; the exit code.
int printMapReach(const std::string& mapsDir) {
  std::vector<LevelRunListed> levels;
  std::string error;
  if (!listLevels(mapsDir, kLastListedPack, levels, error)) {
    std::fprintf(stderr, "levelrun: %s\n", error.c_str());
    return 1;
  }
  // The map keeps its gates' states in the preferences: a fresh store in a folder of the run's own.
  LevelRunDataDirectory dataDirectory;
  // Has to stand before MapStructure::instance() below, which would otherwise meet whatever store
  // was there, or none.
  Preferences::sharedInstance = (new Preferences())->init();
  MapStructure& map = MapStructure::instance();
  const MapReach reach = reachMap(map, levels);
  std::printf("reach levels=%d of %zu medals=%d\n", reach.levels, levels.size(), reach.medals);
  for (const std::string& gate : reach.waitOnly) std::printf("wait-only %s\n", gate.c_str());
  // A copy, because reach is const and the notes of the map document are added to the list. The
  // exit code depends on this joint list; the wait-only lines do not touch it.
  std::vector<std::string> problems = reach.problems;
  for (const std::string& note : map.getDocumentNotes()) problems.push_back("map document: " + note);
  for (const std::string& problem : problems) std::printf("problem %s\n", problem.c_str());
  // Drops the map while dataDirectory, a local of this function, still exists.
  MapStructure::resetInstance();
  return problems.empty() ? 0 : 1;
}

}  // namespace

// Settles the command line and script first, then loads the level and its resources, builds the
// scene and picks one kind of run for it. Exit code 2 stands for bad input from the caller
// (options, script, preferences or an unknown careless play), 1 for a level, display or run that
// failed. The full way through ends the process at the bottom, not by a return.
int main(int argc, char** argv) {
  Options options;
  std::string error;
  // Recognised just as the sole argument; among others it is an unknown option and gives the usage
  // with exit code 2.
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "levelrun: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Read before anything is loaded, so a typing error in a script shows at once. Without --script
  // it stays empty, with no expectation to meet.
  LevelRunScript script;
  if (!options.scriptPath.empty()) {
    std::string text;
    if (!readText(options.scriptPath, text, error)) {
      std::fprintf(stderr, "levelrun: cannot read script %s (%s)\n", options.scriptPath.c_str(), error.c_str());
      return 2;
    }
    if (!script.parse(text, error)) {
      std::fprintf(stderr, "levelrun: %s: %s\n", options.scriptPath.c_str(), error.c_str());
      return 2;
    }
  }

  QvAutoreleasePool::drain(false);
  // Comes before the first use of the bundle: the next line asks for the folder, and the list,
  // reach and level runs all start after it.
  if (!options.bundleDir.empty()) Platform::setBundleDirectory(options.bundleDir);
  const std::string bundleDir = Platform::bundleDirectory();
  // Both leave here because they need no scene, display or game resources.
  if (options.list) return printLevelList(options.mapsDir);
  if (options.reach) return printMapReach(options.mapsDir);
  LevelRunSource source;
  source.mapsDir = options.mapsDir;
  source.map = options.map;
  source.pack = options.pack;
  source.level = options.level;
  source.playMode = options.playMode;
  LevelRunLevel level;
  std::string warning;
  if (!level.open(source, error, warning)) {
    std::fprintf(stderr, "levelrun: %s\n", error.c_str());
    return 1;
  }
  // A warning is printed but does not stop the run or change its exit code.
  if (!warning.empty()) std::fprintf(stderr, "levelrun: %s\n", warning.c_str());
  // With --pack the name was empty until now; the "level" line printed below needs it. The play
  // mode, which depends on whether --map was given, was settled earlier and is not affected.
  options.map = source.map;
  XMLNode* root = level.root();
  const std::string path = level.fileName();
  // Set before the scene is built, so that lines traced during its start are printed too.
  if (options.trace) GameScene::setTraceSink([](const std::string& line) { std::printf("%s\n", line.c_str()); });

  GameState::instance().reset();
  GameState::instance().setMode(options.mode);
  // A display first: textures go to its context as they load.
  std::unique_ptr<LevelRunDisplay> display;
  // A run with neither option opens no display, so it works on a machine without a screen.
  if (!options.screenshot.empty() || options.window) {
    display = LevelRunDisplay::open(options.window, error);
    if (!display) {
      std::fprintf(stderr, "levelrun: no display: %s\n", error.c_str());
      return 1;
    }
  } else {
    // Nothing is drawn: the art's sizes place the level's objects, its pixels are never needed.
    Texture2D::setSizesOnly(true);
    // Without a display the screen is described by hand. Design size and screen size are the same,
    // so fitting one into the other scales by 1 and scene pixels stay as they are.
    ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    screen.setDesignSize(LevelRunDisplay::kWidth, LevelRunDisplay::kHeight);
    screen.setScreenSize(LevelRunDisplay::kWidth, LevelRunDisplay::kHeight);
    screen.setScaleMode(ScreenSizeMgr::kFit);
  }
  // The level's resources as the level controller queues them (pack and level count from 0).
  LevelRunDataDirectory dataDirectory;
  GameResourcesOnBundle resources(bundleDir);
  resources.speak("en");
  // The game's audio: the level's sounds play as in the game (OpenAL's own settings choose the
  // output, ALSOFT_DRIVERS=wave writes it to a file).
  if (!options.mute) resources.openSound();
  // Runs after the display and the sound are opened and before the scene is built.
  resources.load(levelPlayResources(level.themeId(source), options.pack, options.level),
                 display != nullptr);

  // The player's preferences as krel2 --with-prefs lays them over a fresh store (store items by
  // state: the active finger trace, the candy's skin), never saved.
  Preferences* prefs = nullptr;
  if (!options.withPrefs.empty()) {
    PrefsOverlay overlay;
    // The file is read before the store is made, so a bad one ends the run with nothing replaced.
    if (!overlay.load(options.withPrefs, error)) {
      std::fprintf(stderr, "levelrun: --with-prefs: %s\n", error.c_str());
      return 2;
    }
    // Done before startLevelScene, so that the scene finds the laid-over values from its first
    // look. Without --with-prefs this block leaves the shared store alone.
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    overlay.applyTo(*prefs);
  }

  // Given to startLevelScene and read again after the play. It must outlive the scene's use of it,
  // which is why delegate is cleared before each release below.
  LevelRunOutcome outcome;
  GameScene* scene = startLevelScene(level, source, options.seed, outcome);
  // The journal's name is the file's, as the game's hint looks for it ("1_01.xml.rep.lw").
  LevelRunReplay replay(level.fileName(), options.mode);
  outcome.replay = &replay;
  // Needs the built scene, whose recorder it uses, and has to come before the first step: a
  // recording has to start with the run, and a hint has to be set up by then.
  if (!replay.begin(*scene, options.recordPath, options.hintPath, error)) {
    std::fprintf(stderr, "levelrun: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> unknown;
  // Counts what the file holds, not what the scene made of it, and collects the unknown names for
  // the check below.
  const std::string censusLine = census(root, unknown);
  std::printf("level %s\nsignature %s\n%s\nplay mode %d theme %s\n", options.map.c_str(),
              scene->getSignature()->toStdString().c_str(), censusLine.c_str(), options.playMode,
              themeName(scene));

  int exitCode = 0;
  // Problems from loading and unknown nodes are put together and go to stderr. One is enough to
  // set exit code 1, and then none of the playing branches below is taken.
  std::vector<std::string> loadProblems = scene->getLoadProblems();
  loadProblems.insert(loadProblems.end(), unknown.begin(), unknown.end());
  for (const std::string& problem : loadProblems) {
    std::fprintf(stderr, "levelrun: %s: %s\n", path.c_str(), problem.c_str());
    exitCode = 1;
  }
  // Judges the level without playing it. The results are the output here, so they go to stdout,
  // and the exit code follows from them.
  if (options.validate) {
    LevelValidationContext context;
    // Handed over as a function, so the validation asks for designs by id; one counts as present
    // when the lookup gives no null pointer.
    context.hasDesign = [](const std::string& id) {
      return MasterGameDesign::instance().getDesign(QvString::createWithStdString(id)) != nullptr;
    };
    context.pack = options.pack;
    context.level = options.level;
    std::vector<std::string> problems = scene->getLoadProblems();
    for (const std::string& problem : validateLevel(root, context)) problems.push_back(problem);
    for (const std::string& problem : problems) std::printf("invalid: %s\n", problem.c_str());
    std::printf("validate %s\n", problems.empty() ? "OK" : "FAILED");
    exitCode = problems.empty() ? 0 : 1;
  } else if (exitCode == 0 && options.footprint) {
    // One scene at a time: the run starts its own.
    scene->delegate = nullptr;
    scene->release();
    // Marks the scene as gone, so the clean-up at the end does not release it a second time.
    scene = nullptr;
    printFootprint(level, source, options);
  } else if (exitCode == 0 && options.careless == "all") {
    // Has to be taken while the scene still exists; the table is built from this census after the
    // scene is released.
    const CarelessCensus carelessCensus = CarelessCensus::of(*scene);
    // One scene at a time: the table's runs start their own.
    scene->delegate = nullptr;
    scene->release();
    scene = nullptr;
    playCarelessTable(level, source, options, carelessCensus);
  } else if (exitCode == 0) {
    std::optional<LevelRunCareless> careless;
    if (!options.careless.empty()) {
      // Built with the same inputs as for "all", so a name copied from that output finds its play
      // here, provided --careless-random is the same too.
      const std::vector<CarelessPlay> table = carelessTable(CarelessCensus::of(*scene), options.carelessRandom);
      auto found = std::find_if(table.begin(), table.end(),
                                [&](const CarelessPlay& play) { return play.name == options.careless; });
      if (found == table.end()) {
        std::fprintf(stderr, "levelrun: the careless table of %s has no play %s\n", path.c_str(), options.careless.c_str());
        return 2;
      }
      careless.emplace(*found);
    }
    std::optional<LevelRunFrameCost> frameCost;
    // Left empty for 0, and play then takes the untimed step on each frame.
    if (options.frameCostFrom > 0) frameCost.emplace(options.frameCostFrom);
    std::optional<LevelRunSight> sight;
    if (options.sight) sight.emplace();
    // Fails just for a screenshot that could not be written. The reports below are printed all the
    // same.
    if (!play(scene, options, script, careless, display.get(), outcome, frameCost, sight)) exitCode = 1;
    if (frameCost) std::printf("%s\n", frameCost->report().c_str());
    if (sight) {
      for (const std::string& line : sight->findings()) std::printf("%s\n", line.c_str());
    }
    // Winning and losing are the hero's: without one no level ends.
    if (outcome.decided) {
      std::printf("outcome %s frame=%d stars=%d\n", outcome.won ? "WON" : "LOST", outcome.frame, outcome.stars);
    } else {
      // An undecided run has no outcome frame to show, so the frame comes from the scene and the
      // stars from the game's state.
      std::printf("outcome NONE frame=%d stars=%d\n", scene->getFrameCounter(),
                  GameState::instance().getStarsCollected());
    }
    // Judged in mode 0 as well, because the script's expectation is checked against it below. An
    // undecided run is passed as not won.
    const LevelRunChallengeVerdict challenge = judgeChallenge(
        options.mode, outcome.won && outcome.decided, outcome.stars, outcome.challengeTime(), outcome.challengeFruits());
    if (options.mode != 0) std::printf("%s\n", challenge.line().c_str());
    std::string recorded;
    // Must come before the scene is released, since the recording is held by its recorder. An
    // empty message with a true result means that nothing was recorded.
    if (!replay.end(*scene, recorded)) {
      std::fprintf(stderr, "levelrun: %s\n", recorded.c_str());
      exitCode = 1;
    } else if (!recorded.empty()) {
      std::printf("%s\n", recorded.c_str());
    }
    // Checked last, after the outcome line is out, so a failed expectation can be read beside what
    // really happened.
    const std::string unmet = unmetExpectation(script.expectation, outcome, challenge);
    if (!unmet.empty()) {
      std::printf("expectation not met: %s\n", unmet.c_str());
      exitCode = 1;
    }
  }
  // Null after a footprint or a full careless table, which release the scene themselves. The
  // delegate is cleared first, so the scene does not keep a pointer to it while it is torn down.
  if (scene) {
    scene->delegate = nullptr;
    scene->release();
  }
  // After the release, so that objects waiting in the pool go too.
  QvAutoreleasePool::drainAndRelease();
  // What the run writes is written. The audio device closes, so that a file it plays into is
  // complete, and the run's data folder goes; the display and the resources are only memory.
  AudioBackend::shared()->closeDevice();
  // Called by hand because the process ends inside the next call: main's locals are not destroyed,
  // so no destructor would do it.
  dataDirectory.remove();
  QvF::Linux::endProcessLeavingMemory(exitCode);
}

// levelsolver: searches the timing of a level's moves (cuts, taps, the mode's gift) for a play
// that wins it in a mode, and prints that play as a levelrun script, or says that none was found
// within the search's bound.
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/level/model/GameState.h"
#include "game/level/scene/LevelPlayResources.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tools/levelrun/LevelRunOptions.h"
#include "tools/levelsolver/LevelDifficulty.h"
#include "tools/levelsolver/LevelSolver.h"

namespace {

// The design screen in pixels, as levelrun plays headless.
constexpr int32_t kScreenWidth = 640, kScreenHeight = 960;

// What the command line settles, starting from defaults that parseOptions overwrites one at a
// time. Two modes live here and are independent: goal.mode is the game mode to win in, which main
// hands to GameState, while source.playMode follows from whether a map or a pack was named.
struct Options {
  std::string bundleDir;
  LevelRunSource source;
  int32_t playMode = -1;
  uint32_t seed = 0;
  LevelSolverGoal goal;
  LevelSolverBounds bounds;
  std::string measure;  // a solution script: measure the level's difficulty instead of solving it
  int32_t randomPlays = 100;
};

// The defaults quoted in this text are written out by hand. They repeat the initialisers of
// LevelSolverBounds, LevelSolverGoal and Options::randomPlays, so a default changed there has to
// be changed here too.
const char* kUsage =
    "usage: levelsolver [--bundle-dir DIR] [--maps-dir DIR] (--map NAME | --pack P --level L) [--mode 0|1|2]\n"
    "                   [--stars K] [--seed N] [--depth N] [--first F] [--horizon F] [--step N] [--settle N]\n"
    "                   [--beam N] [--runs N]\n"
    "       levelsolver [--bundle-dir DIR] [--maps-dir DIR] (--map NAME | --pack P --level L) [--mode 0|1|2]\n"
    "                   --measure SOLUTION [--random N]\n"
    "  --mode M     0: a win with --stars stars (default 3); 1, 2: a win that meets the mode's challenge\n"
    "  --depth N    moves in a play at most (default 5)\n"
    "  --first F    the first frame a move is tried at (default 30)\n"
    "  --horizon F  the last frame a move is tried at (default 600)\n"
    "  --step N     frames between two tried frames (default 4)\n"
    "  --settle N   frames played past the horizon for the outcome (default 360)\n"
    "  --beam N     plays kept at each depth (default 16)\n"
    "  --runs N     plays of the level in all (default 20000)\n"
    "  --measure S  measure the level's difficulty in the mode instead: how many of N (--random, default\n"
    "               100) random careless plays reach the goal (three stars; modes 1, 2: the challenge),\n"
    "               and the timing window of each action of the solution script S (frames it may move\n"
    "               and still reach it): \"difficulty NAME mode M random R/N windows W1,W2,...\"\n"
    "The winning script goes to standard output; exit 0 when one was found, 1 when none was within the\n"
    "bound, 2 for bad arguments or a level that cannot be played.\n";

// Reads the arguments strictly as pairs of a name and a value, then checks what can be judged only
// once all are read. On failure error holds the reason and options may be partly filled. An option
// given twice keeps its last value.
bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Taking the value moves i on, so the loop's own ++i lands on the next name. Whatever follows
    // a name is its value, even if it looks like an option: "--map --pack" asks for a map called
    // "--pack". A name at the very end gets a null text and is refused.
    const char* text = i + 1 < argc ? argv[++i] : nullptr;
    if (!text) {
      error = option + " needs a value";
      return false;
    }
    LevelSolverBounds& bounds = options.bounds;
    int32_t seed = 0;
    // One branch runs, for the name that matches. The text options assign and yield true through
    // the comma operator, the numeric ones yield what readCount says of the range, and an unknown
    // name ends at false. An unknown name and a bad number therefore share one message.
    const bool read =
        option == "--bundle-dir"  ? (options.bundleDir = text, true)
        : option == "--maps-dir"  ? (options.source.mapsDir = text, true)
        : option == "--map"       ? (options.source.map = text, true)
        : option == "--pack"      ? readCount(text, 0, 999, options.source.pack)
        : option == "--level"     ? readCount(text, 0, 999, options.source.level)
        : option == "--mode"      ? readCount(text, 0, 2, options.goal.mode)
        : option == "--stars"     ? readCount(text, 0, 3, options.goal.stars)
        : option == "--seed"      ? readCount(text, 0, 2147483647, seed)
        : option == "--depth"     ? readCount(text, 1, 20, bounds.depth)
        : option == "--first"     ? readCount(text, 1, 3600, bounds.firstFrame)
        : option == "--horizon"   ? readCount(text, 1, 3600, bounds.horizon)
        : option == "--step"      ? readCount(text, 1, 600, bounds.step)
        : option == "--settle"    ? readCount(text, 0, 3600, bounds.settle)
        : option == "--beam"      ? readCount(text, 1, 1000, bounds.beam)
        : option == "--runs"      ? readCount(text, 1, 10000000, bounds.maxRuns)
        : option == "--measure"   ? (options.measure = text, true)
        : option == "--random"    ? readCount(text, 0, 100000, options.randomPlays)
                                  : false;
    if (!read) {
      error = "bad option " + option + " " + text;
      return false;
    }
    // The seed is read through a signed local like the other numbers. Its upper limit of
    // 2147483647 makes the cast exact.
    if (option == "--seed") options.seed = static_cast<uint32_t>(seed);
  }
  // Numbers from the command line start at 0, so a negative pack or level means it was not given.
  // A map name is enough by itself; without one both numbers are needed.
  if (options.source.map.empty() && (options.source.pack < 0 || options.source.level < 0)) {
    error = "give --map NAME or --pack P --level L";
    return false;
  }
  // Checked after the loop because the options come in any order and either may keep its default:
  // "--first 700" alone is refused against the default horizon of 600. Equal frames pass.
  if (options.bounds.horizon < options.bounds.firstFrame) {
    error = "--horizon comes before --first";
    return false;
  }
  // As the game plays levels from the map (and levelrun plays them): a level of a pack in the
  // map's play mode.
  options.source.playMode = options.source.map.empty() ? 1 : 0;
  return true;
}

// The level's difficulty in its mode, one line.
int measure(const LevelRunLevel& level, const Options& options) {
  std::string error;
  // The same error string goes to the read and to the parse, and the parse is skipped when there
  // are no bytes, so one message serves both failures.
  std::optional<std::string> bytes = Platform::readFile(options.measure, &error);
  LevelRunScript solution;
  if (!bytes || !solution.parse(*bytes, error)) {
    std::fprintf(stderr, "levelsolver: %s: %s\n", options.measure.c_str(), error.c_str());
    return 2;
  }
  // The meter gets the mode but neither goal.stars nor the search bounds, so --stars, --depth and
  // the like have no effect on a measurement.
  LevelDifficultyMeter meter(level, options.source, options.seed, options.goal.mode);
  const LevelDifficulty difficulty = meter.measure(solution, options.randomPlays);
  std::printf("difficulty %s mode %d %s\n", level.fileName().c_str(), options.goal.mode, difficulty.line().c_str());
  QvAutoreleasePool::drainAndRelease();
  // The difficulty line is printed either way; the exit code tells whether the given solution
  // itself still holds.
  return difficulty.solutionHolds ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before parseOptions, which would refuse --help for lacking a value. It counts only as
  // the sole argument.
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "levelsolver: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  QvAutoreleasePool::drain(false);
  // Has to precede the resources below, which are built from Platform::bundleDirectory().
  if (!options.bundleDir.empty()) Platform::setBundleDirectory(options.bundleDir);
  LevelRunLevel level;
  std::string warning;
  if (!level.open(options.source, error, warning)) {
    std::fprintf(stderr, "levelsolver: %s\n", error.c_str());
    return 2;
  }
  // A warning does not stop the run. It goes to standard error, which keeps standard output free
  // for the script.
  if (!warning.empty()) std::fprintf(stderr, "levelsolver: %s\n", warning.c_str());
  GameState::instance().reset();
  GameState::instance().setMode(options.goal.mode);
  // Set ahead of resources.load, so that it is in force when the textures are loaded.
  Texture2D::setSizesOnly(true);  // the solver draws nothing
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  // Design and screen size are equal, so fitting one to the other gives a scale of 1.
  screen.setDesignSize(kScreenWidth, kScreenHeight);
  screen.setScreenSize(kScreenWidth, kScreenHeight);
  screen.setScaleMode(ScreenSizeMgr::kFit);
  // A named local, so it lives until main returns; an unnamed temporary would be destroyed at the
  // end of this statement.
  LevelRunDataDirectory dataDirectory;
  GameResourcesOnBundle resources(Platform::bundleDirectory());
  resources.speak("en");
  resources.load(levelPlayResources(level.themeId(options.source), options.source.pack, options.source.level), false);

  if (!options.measure.empty()) return measure(level, options);

  // Processor time: what the search costs, however busy the machine is.
  const std::clock_t start = std::clock();
  // The solver keeps references to level and options.source, which must outlive it, and its own
  // copies of the goal and bounds.
  LevelSolver solver(level, options.source, options.seed, options.goal, options.bounds);
  LevelSolverRun found;
  const bool solved = solver.solve(found);
  // The cast comes before the division so that fractions of a second survive: 2500000 ticks at
  // 1000000 a second give 2.5.
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  char figures[96];
  std::snprintf(figures, sizeof figures, "%d runs, depth %d, %.1f s of processor time", solver.runs(), solver.depthReached(), seconds);
  if (!solved) {
    std::fprintf(stderr, "levelsolver: %s mode %d: no winning play within the bound (%s)\n", level.fileName().c_str(),
                 options.goal.mode, figures);
    QvAutoreleasePool::drainAndRelease();
    return 1;
  }
  // Standard output carries just the script under its # heading, ready to be redirected to a file.
  // The summary with the winning frame goes to standard error.
  std::printf("# Found by levelsolver (%s): mode %d, seed %u.\n%s", figures, options.goal.mode, options.seed,
              solver.script(found).c_str());
  std::fprintf(stderr, "levelsolver: %s mode %d: won at frame %d (%s)\n", level.fileName().c_str(), options.goal.mode,
               found.endFrame, figures);
  QvAutoreleasePool::drainAndRelease();
  return 0;
}

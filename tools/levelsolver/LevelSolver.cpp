#include "tools/levelsolver/LevelSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include <box2d/box2d.h>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/Chompel.h"
#include "game/level/objects/Rope.h"
#include "game/level/scene/GameScene.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "tools/levelrun/LevelRunChallenge.h"
#include "tools/levelrun/LevelRunMoves.h"
#include "tools/levelrun/LevelRunScript.h"

namespace {

// A level is played for at most a minute of level time, as levelrun plays it.
constexpr int32_t kLastFrame = 3600;
// The gift's bomb goes off this far below the candy (pixels): clear of it, and it throws the
// candy up.
constexpr float kBombBelow = 60.0f;

const Candy* firstCandy(const GameScene& scene) {
  return scene.getCandies().empty() ? nullptr : scene.getCandies().front();
}

float candyToHero(const GameScene& scene) {
  const Candy* candy = firstCandy(scene);
  if (!candy || scene.getChompels().empty()) return std::numeric_limits<float>::max();
  const Chompel* hero = scene.getChompels().front();
  return std::hypot(candy->x - hero->x, candy->y - hero->y);
}

// Where the world's bodies are, summed into one number that any moved body changes.
double worldPrint(const GameScene& scene) {
  double print = 0;
  int32_t index = 0;
  for (const b2Body* body = scene.getWorld() ? scene.getWorld()->GetBodyList() : nullptr; body; body = body->GetNext()) {
    ++index;
    print += index * (body->GetPosition().x + 1.5 * body->GetPosition().y);
  }
  return print;
}

bool usesGift(const std::vector<LevelSolverMove>& plan) {
  return std::any_of(plan.begin(), plan.end(), [](const LevelSolverMove& move) { return move.kind == LevelSolverMove::kGift; });
}

// The touches of a move on the scene as it stands, or none when it has nothing to act on.
std::vector<LevelRunTouch> touchesOf(GameScene& scene, const LevelSolverMove& move, int32_t gremlins) {
  std::vector<LevelRunTouch> touches;
  if (move.kind == LevelSolverMove::kCut) {
    const std::vector<Rope*>& ropes = scene.getRopes();
    if (move.index < static_cast<int32_t>(ropes.size())) LevelRunMoves::cut(*ropes[move.index], move.frame, touches);
  } else if (move.kind == LevelSolverMove::kTap) {
    const std::vector<const BaseElement*> objects = LevelRunMoves::tappable(scene, gremlins);
    if (move.index < static_cast<int32_t>(objects.size())) {
      LevelRunMoves::tap(objects[move.index]->x, objects[move.index]->y, move.frame, touches);
    }
  } else if (const Candy* candy = firstCandy(scene)) {
    // The gift: a balloon tied to the candy, a bomb or the hero's jump just below it.
    const bool onCandy = GameState::instance().getCurrentChallenge().gift == Challenge::kGiftBalloons;
    LevelRunMoves::tap(candy->x, candy->y + (onCandy ? 0 : kBombBelow), move.frame, touches);
  }
  return touches;
}

// The moves open on the scene as it stands.
std::vector<LevelSolverMove> openMoves(GameScene& scene, int32_t frame, int32_t gremlins, int32_t gift, bool giftUsed) {
  std::vector<LevelSolverMove> moves;
  for (int32_t index = 0; index < static_cast<int32_t>(scene.getRopes().size()); ++index) {
    std::vector<LevelRunTouch> touches;
    if (LevelRunMoves::cut(*scene.getRopes()[index], frame, touches)) moves.push_back({LevelSolverMove::kCut, index, frame});
  }
  const int32_t tappable = static_cast<int32_t>(LevelRunMoves::tappable(scene, gremlins).size());
  for (int32_t index = 0; index < tappable; ++index) moves.push_back({LevelSolverMove::kTap, index, frame});
  if (gift != Challenge::kGiftNone && !giftUsed && firstCandy(scene)) moves.push_back({LevelSolverMove::kGift, 0, frame});
  return moves;
}

// Better plans first: the goal, then what the mode counts (fruits in mode 1, else stars), a win,
// and the candy's nearest approach to the hero.
bool better(const LevelSolverRun& a, const LevelSolverRun& b, int32_t mode) {
  const int32_t countA = mode == 1 ? a.fruits : a.stars, countB = mode == 1 ? b.fruits : b.stars;
  return std::make_tuple(a.goal, countA, a.won, -a.closest) > std::make_tuple(b.goal, countB, b.won, -b.closest);
}

// A move that changed nothing leaves the run as its plan's was, to the last place of every body.
bool sameOutcome(const LevelSolverRun& a, const LevelSolverRun& b) {
  return a.decided == b.decided && a.won == b.won && a.endFrame == b.endFrame && a.stars == b.stars &&
         a.fruits == b.fruits && a.closest == b.closest && a.worldAtEnd == b.worldAtEnd;
}

// The moves of a plan without their frames.
std::vector<std::pair<int32_t, int32_t>> movesOf(const LevelSolverRun& run) {
  std::vector<std::pair<int32_t, int32_t>> moves;
  for (const LevelSolverMove& move : run.plan) moves.emplace_back(move.kind, move.index);
  return moves;
}

// The best `width` of the sorted runs, at most a quarter of them with the same moves (timed
// apart) while others are left: a beam of one plan's timings alone misses a better order.
std::vector<LevelSolverRun> keepBest(std::vector<LevelSolverRun> sorted, int32_t width) {
  const int32_t perMoves = std::max(1, width / 4);
  std::vector<LevelSolverRun> kept, left;
  std::map<std::vector<std::pair<int32_t, int32_t>>, int32_t> counts;
  for (LevelSolverRun& run : sorted) {
    if (static_cast<int32_t>(kept.size()) < width && counts[movesOf(run)]++ < perMoves) {
      kept.push_back(std::move(run));
    } else {
      left.push_back(std::move(run));
    }
  }
  for (std::size_t i = 0; i < left.size() && static_cast<int32_t>(kept.size()) < width; ++i) {
    kept.push_back(std::move(left[i]));
  }
  return kept;
}

}  // namespace

LevelSolverRun LevelSolver::play(const std::vector<LevelSolverMove>& plan) {
  ++runs_;
  LevelSolverRun run;
  run.plan = plan;
  run.closest = std::numeric_limits<float>::max();
  GameState& state = GameState::instance();
  state.reset();
  state.setMode(goal_.mode);
  LevelRunOutcome outcome;
  GameScene* scene = startLevelScene(level_, source_, seed_, outcome);
  // Taps go to the level's own gremlins: a tap on one grows the tower or row from it.
  const int32_t gremlins = static_cast<int32_t>(scene->getGremlins().size());
  const int32_t gift = goal_.mode == 0 ? Challenge::kGiftNone : state.getCurrentChallenge().gift;
  const int32_t lastMove = plan.empty() ? bounds_.firstFrame - 1 : plan.back().frame;
  const bool extendable = static_cast<int32_t>(plan.size()) < bounds_.depth;
  // A plan that may grow is played to the horizon, for the moves open until then; each is played
  // `settle` frames past its last move.
  const int32_t lastFrame = std::min(kLastFrame, std::max(extendable ? bounds_.horizon : 0, lastMove) + bounds_.settle);
  std::size_t next = 0;
  for (int32_t frame = 1; frame <= lastFrame; ++frame) {
    const bool tried = frame > lastMove && frame >= bounds_.firstFrame && frame <= bounds_.horizon &&
                       (frame - bounds_.firstFrame) % bounds_.step == 0;
    if (tried && extendable) {
      std::vector<LevelSolverMove> open = openMoves(*scene, frame, gremlins, gift, usesGift(plan));
      if (!open.empty()) run.openMoves.push_back(std::move(open));
    }
    for (; next < plan.size() && plan[next].frame == frame; ++next) {
      if (plan[next].kind == LevelSolverMove::kGift) {
        run.lines.push_back(LevelRunScript::powerLine(frame, gift));
        scene->setPowerMode(gift, 1);
      }
      // Through the script's text, so that the script plays exactly the touches tried here.
      for (const LevelRunTouch& touch : touchesOf(*scene, plan[next], gremlins)) {
        const std::string line = LevelRunScript::lineOf(touch);
        LevelRunScript parsed;
        std::string error;
        if (!parsed.parse(line, error) || parsed.touches.size() != 1) continue;
        run.lines.push_back(line);
        LevelRunMoves::apply(*scene, parsed.touches.front());
      }
    }
    scene->update(GameScene::kStepLength);
    run.closest = std::min(run.closest, candyToHero(*scene));
    QvAutoreleasePool::drainAndRelease();
    if (outcome.decided) break;
  }
  run.worldAtEnd = worldPrint(*scene);
  run.decided = outcome.decided;
  run.won = outcome.decided && outcome.won;
  run.endFrame = outcome.decided ? outcome.frame : scene->getFrameCounter();
  run.stars = outcome.decided ? outcome.stars : state.getStarsCollected();
  const LevelRunChallengeVerdict verdict =
      judgeChallenge(goal_.mode, run.won, run.stars, outcome.challengeTime(), outcome.challengeFruits());
  run.fruits = verdict.fruits;
  run.goal = run.won && (goal_.mode == 0 ? run.stars >= goal_.stars : verdict.met);
  scene->delegate = nullptr;
  scene->release();
  QvAutoreleasePool::drainAndRelease();
  return run;
}

bool LevelSolver::solve(LevelSolverRun& found) {
  std::vector<LevelSolverRun> beam{play({})};
  if (beam.front().goal) {
    found = beam.front();
    return true;
  }
  for (int32_t depth = 1; depth <= bounds_.depth; ++depth) {
    depthReached_ = depth;
    std::vector<LevelSolverRun> children;
    for (const LevelSolverRun& parent : beam) {
      for (const std::vector<LevelSolverMove>& moves : parent.openMoves) {
        for (const LevelSolverMove& move : moves) {
          if (runs_ >= bounds_.maxRuns) return false;
          std::vector<LevelSolverMove> plan = parent.plan;
          plan.push_back(move);
          LevelSolverRun child = play(plan);
          if (child.goal) {
            found = std::move(child);
            return true;
          }
          if (!sameOutcome(child, parent)) children.push_back(std::move(child));
        }
      }
    }
    std::stable_sort(children.begin(), children.end(),
                     [this](const LevelSolverRun& a, const LevelSolverRun& b) { return better(a, b, goal_.mode); });
    if (children.empty()) return false;
    beam = keepBest(std::move(children), bounds_.beam);
  }
  return false;
}

std::string LevelSolver::script(const LevelSolverRun& run) const {
  std::string text;
  for (const std::string& line : run.lines) text += line + "\n";
  text += "expect won";
  if (goal_.mode != 1) text += " stars " + std::to_string(run.stars);
  if (goal_.mode != 0) text += " challenge";
  return text + "\n";
}

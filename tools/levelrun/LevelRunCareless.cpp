/*
 * Turns a count of a level's ropes and tappable objects into a table of plays, and carries out one
 * play's touches on a running scene. A play names its targets by index, and the player resolves
 * these against lists it records on its first call. The census and that first call must therefore
 * see the level in the same start state, or an index would mean another object. Acts must be in
 * frame order, because the player walks them with a cursor that only moves forward.
 */
#include "tools/levelrun/LevelRunCareless.h"

#include <algorithm>
#include <numeric>

#include "game/level/objects/Gremlin.h"
#include "game/level/objects/Rope.h"
#include "game/level/scene/GameScene.h"
#include "qvframework/core/QvRandom.h"
#include "tools/levelrun/LevelRunMoves.h"

namespace {

// The first half second, frame by frame.
constexpr int32_t kEarlyFrames = 30;
// Moments a sequence starts at and the paces between its touches: from hasty to leisurely, over
// the first seconds where a level's timing matters.
constexpr int32_t kStarts[] = {40, 60, 90, 120, 180, 240, 330, 420};
// A gap of 0 cuts every rope in the same frame. The first entry also stands for the single-rope
// case in the table.
constexpr int32_t kCutGaps[] = {0, 20, 60};
constexpr int32_t kTapStarts[] = {30, 90, 180, 300};
constexpr int32_t kTapOrderGaps[] = {30, 90};
// Taps on one object: once, twice (on and off) and four times quickly, frames apart.
struct TapRun {
  // The gap is the number of frames from one tap to the next; with a count of 1 it has no effect.
  int32_t count, gap;
};
constexpr TapRun kTapRuns[] = {{1, 0}, {2, 30}, {4, 6}};
// Random mixes: touches at random frames of the first eight seconds.
constexpr int32_t kRandomLastFrame = 480;
// Random mixes seed the engine's source apart from any level seed.
constexpr uint64_t kRandomSeedBase = 0x6361726500000000ull;

// Every order of 0..count-1; past five things only the plain and the reversed order (5! = 120 is
// already more plays than the rest of a level's table).
std::vector<std::vector<int32_t>> ordersOf(int32_t count) {
  std::vector<int32_t> order(static_cast<std::size_t>(count));
  // next_permutation visits every order only when it starts from the sorted one, and it returns
  // false after the last. Three things give 6 orders.
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::vector<int32_t>> orders;
  if (count > 5) {
    orders.push_back(order);
    std::reverse(order.begin(), order.end());
    orders.push_back(order);
    return orders;
  }
  do orders.push_back(order);
  while (std::next_permutation(order.begin(), order.end()));
  return orders;
}

// Indexes are written from 1, so the order {1, 0} becomes "2-1".
std::string orderName(const std::vector<int32_t>& order) {
  std::string text;
  for (int32_t index : order) text += (text.empty() ? "" : "-") + std::to_string(index + 1);
  return text;
}

// The draw matters only when the target is kDrawn; a fixed target ignores it.
CarelessAct actOf(CarelessAct::Kind kind, int32_t frame, int32_t target, uint32_t draw = 0) {
  CarelessAct act;
  act.kind = kind;
  act.frame = frame;
  act.target = target;
  act.draw = draw;
  return act;
}

// The targets' places in `now` that are still in the scene (and, for ropes, still cuttable).
template <class T, class Open>
const T* stillThere(const std::vector<const T*>& atStart, int32_t target, const std::vector<const T*>& now, Open open) {
  if (target < 0 || target >= static_cast<int32_t>(atStart.size())) return nullptr;
  const T* wanted = atStart[static_cast<std::size_t>(target)];
  // The pointer kept from the start is only compared until it is found in the current list; open
  // dereferences it after that. Swapping the two tests would read an object that may have left the
  // scene.
  return std::find(now.begin(), now.end(), wanted) != now.end() && open(*wanted) ? wanted : nullptr;
}

}  // namespace

// Takes the gremlins present now as the level's own, just as the player does on its first call, so
// both number the tappable objects alike.
CarelessCensus CarelessCensus::of(GameScene& scene) {
  CarelessCensus census;
  census.ropes = static_cast<int32_t>(scene.getRopes().size());
  census.objects = static_cast<int32_t>(
      LevelRunMoves::tappable(scene, static_cast<int32_t>(scene.getGremlins().size())).size());
  return census;
}

std::vector<CarelessPlay> carelessRandomPlays(const CarelessCensus& census, int32_t count) {
  std::vector<CarelessPlay> plays;
  const int32_t things = census.ropes + census.objects;
  // With nothing to touch, the draws below would have an empty range.
  if (things == 0) return plays;
  for (int32_t seed = 1; seed <= count; ++seed) {
    // Seeding for each play makes it depend on its seed and the census alone: random/17 is the
    // same whether 20 or 200 plays are asked for. The source is shared, and the order of draws
    // (touch count, then kind, frame and draw for each touch) is part of the result, so reordering
    // them changes the plays.
    QvF::Random::seed(kRandomSeedBase + static_cast<uint64_t>(seed));
    CarelessPlay play;
    play.name = "random/" + std::to_string(seed);
    // From one touch up to two for each thing there is to touch.
    const int32_t touches = 1 + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(2 * things)));
    for (int32_t i = 0; i < touches; ++i) {
      // Cuts come up in proportion to the ropes: with 2 ropes and 1 object, two touches in three
      // are cuts.
      const bool cut = QvF::Random::uniform(static_cast<uint32_t>(things)) < static_cast<uint32_t>(census.ropes);
      const int32_t frame = 1 + static_cast<int32_t>(QvF::Random::uniform(kRandomLastFrame));
      play.acts.push_back(actOf(cut ? CarelessAct::kCut : CarelessAct::kTap, frame, CarelessAct::kDrawn,
                                QvF::Random::next32()));
    }
    // The player needs frame order; the stable sort keeps touches of the same frame in the order
    // they were drawn.
    std::stable_sort(play.acts.begin(), play.acts.end(),
                     [](const CarelessAct& a, const CarelessAct& b) { return a.frame < b.frame; });
    plays.push_back(std::move(play));
  }
  return plays;
}

std::vector<CarelessPlay> carelessTable(const CarelessCensus& census, int32_t randomPlays) {
  std::vector<CarelessPlay> table{CarelessPlay{"none", {}}};
  const int32_t ropes = census.ropes, objects = census.objects;
  for (int32_t frame = 1; frame <= kEarlyFrames; ++frame) {
    const std::string at = "@" + std::to_string(frame);
    for (int32_t rope = 0; rope < ropes; ++rope) {
      table.push_back({"early-cut/rope" + std::to_string(rope + 1) + at, {actOf(CarelessAct::kCut, frame, rope)}});
    }
    // With a single rope, cutting all of them would repeat the play just added.
    if (ropes < 2) continue;
    CarelessPlay all{"early-cut/all" + at, {}};
    for (int32_t rope = 0; rope < ropes; ++rope) all.acts.push_back(actOf(CarelessAct::kCut, frame, rope));
    table.push_back(std::move(all));
  }
  // Two ropes give 2 orders x 8 starts x 3 gaps = 48 plays; three give 144.
  for (const std::vector<int32_t>& order : ordersOf(ropes)) {
    for (int32_t start : kStarts) {
      for (int32_t gap : kCutGaps) {
        // One rope has no pace.
        if (ropes == 1 && gap != kCutGaps[0]) continue;
        CarelessPlay play{"order/" + orderName(order) + "@" + std::to_string(start) + "+" + std::to_string(gap), {}};
        for (std::size_t i = 0; i < order.size(); ++i) {
          // For "order/2-1@90+20", rope 2 is cut at frame 90 and rope 1 at 90 + 20 = 110.
          play.acts.push_back(actOf(CarelessAct::kCut, start + static_cast<int32_t>(i) * gap, order[i]));
        }
        table.push_back(std::move(play));
      }
    }
  }
  for (int32_t object = 0; object < objects; ++object) {
    for (const TapRun& run : kTapRuns) {
      for (int32_t start : kTapStarts) {
        CarelessPlay play{"taps/" + std::to_string(object + 1) + "x" + std::to_string(run.count) + "@" +
                              std::to_string(start),
                          {}};
        // A run of 4 with gap 6 from frame 30 taps at 30, 36, 42 and 48. The play's name leaves
        // out the gap, so two runs with the same count would share a name.
        for (int32_t i = 0; i < run.count; ++i) play.acts.push_back(actOf(CarelessAct::kTap, start + i * run.gap, object));
        table.push_back(std::move(play));
      }
    }
  }
  // A single object tapped in order would repeat its one-tap play at the same start frame.
  if (objects > 1) {
    for (const std::vector<int32_t>& order : ordersOf(objects)) {
      for (int32_t gap : kTapOrderGaps) {
        CarelessPlay play{"tap-order/" + orderName(order) + "@" + std::to_string(kTapStarts[0]) + "+" + std::to_string(gap), {}};
        for (std::size_t i = 0; i < order.size(); ++i) {
          play.acts.push_back(actOf(CarelessAct::kTap, kTapStarts[0] + static_cast<int32_t>(i) * gap, order[i]));
        }
        table.push_back(std::move(play));
      }
    }
  }
  std::vector<CarelessPlay> random = carelessRandomPlays(census, randomPlays);
  table.insert(table.end(), std::make_move_iterator(random.begin()), std::make_move_iterator(random.end()));
  return table;
}

void LevelRunCareless::act(GameScene& scene, int32_t frame) {
  // The targets are recorded here because the constructor has no scene. The gremlin count is kept
  // too, so that later tappable lists are asked for with the starting number.
  if (!started_) {
    started_ = true;
    ropes_.assign(scene.getRopes().begin(), scene.getRopes().end());
    ownGremlins_ = static_cast<int32_t>(scene.getGremlins().size());
    objects_ = LevelRunMoves::tappable(scene, ownGremlins_);
  }
  // Acts due at or before this frame are made now, so a skipped frame delays a touch instead of
  // losing it. Each act is used up once, even when its target is gone.
  for (; next_ < play_.acts.size() && play_.acts[next_].frame <= frame; ++next_) {
    const CarelessAct& act = play_.acts[next_];
    // Touches are gathered and applied act by act, so a second act in the same frame chooses from
    // the scene as the first one left it.
    std::vector<LevelRunTouch> touches;
    if (act.kind == CarelessAct::kCut) {
      // A copy: a cut rope may leave the scene's list.
      const std::vector<const Rope*> now(scene.getRopes().begin(), scene.getRopes().end());
      auto open = [](const Rope& rope) { return !rope.isCut() && rope.getBodyCount() >= 2; };
      const Rope* rope = nullptr;
      if (act.target == CarelessAct::kDrawn) {
        std::vector<const Rope*> choices;
        std::copy_if(now.begin(), now.end(), std::back_inserter(choices), [&](const Rope* r) { return open(*r); });
        // The draw is reduced to the ropes open now: a draw of 7 among 3 choices takes index 1.
        if (!choices.empty()) rope = choices[act.draw % choices.size()];
      } else {
        rope = stillThere(ropes_, act.target, now, open);
      }
      // Aimed at the rope where it lies at this frame.
      if (rope) LevelRunMoves::cut(*rope, frame, touches);
    } else {
      const std::vector<const BaseElement*> now = LevelRunMoves::tappable(scene, ownGremlins_);
      const BaseElement* object = nullptr;
      if (act.target == CarelessAct::kDrawn) {
        if (!now.empty()) object = now[act.draw % now.size()];
      } else {
        object = stillThere(objects_, act.target, now, [](const BaseElement&) { return true; });
      }
      // Uses the object's position at this frame, so one that has moved since the start is tapped
      // where it is now.
      if (object) LevelRunMoves::tap(object->x, object->y, frame, touches);
    }
    LevelRunMoves::apply(scene, touches);
  }
}

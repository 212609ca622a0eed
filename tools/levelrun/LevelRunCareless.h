#pragma once
// The plays a careless player makes: one table of them for a level, from how many ropes and
// objects a tap works it has at its start (the gate of `ctest -L levels`), and the player that
// makes one play's touches on the level as it stands at each moment.
#include <cstdint>
#include <string>
#include <vector>

class BaseElement;
class GameScene;
class Rope;

// One touch of a careless play: a swipe across a rope or a tap on an object. The target is its
// place among the ropes or the objects a tap works at the level's start; kDrawn picks among those
// open at the act's frame by `draw` (the random plays).
struct CarelessAct {
  enum Kind { kCut, kTap } kind = kCut;
  static constexpr int32_t kDrawn = -1;
  int32_t frame = 1;
  int32_t target = 0;
  uint32_t draw = 0;
};

struct CarelessPlay {
  // The play's family and what sets it apart, as "family/detail": "none", "early-cut/rope2@17",
  // "order/2-1@90+20", "taps/1x4@30", "tap-order/2-1@30+90", "random/17". The family is what the
  // exemptions name.
  std::string name;
  std::vector<CarelessAct> acts;  // in frame order

  std::string family() const { return name.substr(0, name.find('/')); }
  int32_t lastActFrame() const { return acts.empty() ? 0 : acts.back().frame; }
};

// What a level offers a careless player at its start.
struct CarelessCensus {
  int32_t ropes = 0;
  int32_t objects = 0;  // objects a tap works, the level's own gremlins included
  static CarelessCensus of(GameScene& scene);
};

// Frames a careless play is watched past its last touch before it counts as undecided.
constexpr int32_t kCarelessSettle = 600;

// The family of seeded random mixes of cuts and taps, seeds 1..count.
std::vector<CarelessPlay> carelessRandomPlays(const CarelessCensus& census, int32_t count);

// The whole table: no touch at all; every rope (and all at once) cut at every frame of the first
// half second; every order of the ropes at a spread of moments and paces; every object tapped
// once, twice and four times quickly at a spread of moments, and all of them once in every order;
// `randomPlays` random mixes.
std::vector<CarelessPlay> carelessTable(const CarelessCensus& census, int32_t randomPlays);

// The touches of one play on a scene, frame by frame.
class LevelRunCareless {
 public:
  explicit LevelRunCareless(CarelessPlay play) : play_(std::move(play)) {}
  // The touches of this frame, before the scene steps; called from frame 1 on.
  void act(GameScene& scene, int32_t frame);

 private:
  CarelessPlay play_;
  std::size_t next_ = 0;
  bool started_ = false;
  // The targets as they stood at the start; a target that has left the scene is passed over.
  std::vector<const Rope*> ropes_;
  std::vector<const BaseElement*> objects_;
  int32_t ownGremlins_ = 0;
};

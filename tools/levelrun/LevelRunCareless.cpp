#include "tools/levelrun/LevelRunCareless.h"

#include <cmath>
#include <limits>
#include <vector>

#include "game/level/objects/Balloon.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/Helicopter.h"
#include "game/level/objects/Magnet.h"
#include "game/level/objects/Pump.h"
#include "game/level/objects/Rope.h"
#include "game/level/objects/Thrower.h"
#include "game/level/scene/GameScene.h"

namespace {

// Half the length of a cutting swipe, pixels: short, so it crosses the one rope it aims at.
constexpr float kSwipeHalf = 24.0f;

struct Cut {
  Vector middle;
  Vector across;  // unit, perpendicular to the link
};

// A swipe across the link in the middle of the rope's chain, as it lies now.
bool cutOf(const Rope& rope, Cut& cut) {
  if (rope.isCut() || rope.getBodyCount() < 2) return false;
  const int32_t link = (rope.getBodyCount() - 1) / 2;
  const Vector a = rope.getAnchor(link), b = rope.getAnchor(link + 1);
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  cut.middle = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  cut.across = length > 0 ? Vector{-(b.y - a.y) / length, (b.x - a.x) / length} : Vector{1, 0};
  return true;
}

// One move from one side of the link to the other: a sample right on the rope would touch it
// without crossing.
void swipe(GameScene& scene, const Cut& cut) {
  const float x0 = cut.middle.x - cut.across.x * kSwipeHalf, y0 = cut.middle.y - cut.across.y * kSwipeHalf;
  const float x1 = cut.middle.x + cut.across.x * kSwipeHalf, y1 = cut.middle.y + cut.across.y * kSwipeHalf;
  scene.onTouchDown(x0, y0, 0);
  scene.onTouchMove(x1, y1, 0);
  scene.onTouchUp(x1, y1, 0);
}

void tap(GameScene& scene, const BaseElement& object) {
  scene.onTouchDown(object.x, object.y, 0);
  scene.onTouchUp(object.x, object.y, 0);
}

template <class T>
void addAll(std::vector<const BaseElement*>& out, const std::vector<T*>& objects) {
  for (const T* object : objects) out.push_back(object);
}

}  // namespace

bool LevelRunCareless::playOf(const std::string& name, Play& play) {
  if (name == "none") play = Play::kNone;
  else if (name == "cut-all") play = Play::kCutAll;
  else if (name == "cut-nearest") play = Play::kCutNearest;
  else if (name == "tap-each") play = Play::kTapEach;
  else return false;
  return true;
}

void LevelRunCareless::act(GameScene& scene, int32_t frame) {
  if (play_ == Play::kNone || frame < kFirstFrame) return;
  if (play_ == Play::kCutAll) {
    if (frame != kFirstFrame) return;
    // A copy: a cut rope may leave the scene's list.
    const std::vector<Rope*> ropes = scene.getRopes();
    for (const Rope* rope : ropes) {
      Cut cut;
      if (cutOf(*rope, cut)) swipe(scene, cut);
    }
    return;
  }
  if ((frame - kFirstFrame) % kInterval != 0) return;
  if (play_ == Play::kCutNearest) {
    const Candy* candy = scene.getCandies().empty() ? nullptr : scene.getCandies().front();
    float nearest = std::numeric_limits<float>::max();
    Cut chosen;
    bool found = false;
    for (const Rope* rope : scene.getRopes()) {
      Cut cut;
      if (!cutOf(*rope, cut)) continue;
      const float distance = candy ? std::hypot(cut.middle.x - candy->x, cut.middle.y - candy->y) : 0;
      if (found && distance >= nearest) continue;
      nearest = distance;
      chosen = cut;
      found = true;
    }
    if (found) swipe(scene, chosen);
    return;
  }
  std::vector<const BaseElement*> tappable;
  addAll(tappable, scene.getHelicopters());
  addAll(tappable, scene.getPumps());
  addAll(tappable, scene.getBalloons());
  addAll(tappable, scene.getCreatures());
  addAll(tappable, scene.getActingObjects().getMagnets());
  addAll(tappable, scene.getThrowers());
  for (const BaseElement* object : tappable) {
    if (!tapped_.insert(object).second) continue;
    tap(scene, *object);
    return;
  }
}

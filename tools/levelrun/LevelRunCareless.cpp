#include "tools/levelrun/LevelRunCareless.h"

#include <cmath>
#include <limits>
#include <vector>

#include "game/level/objects/Candy.h"
#include "game/level/objects/Rope.h"
#include "game/level/scene/GameScene.h"
#include "tools/levelrun/LevelRunMoves.h"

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
  std::vector<LevelRunTouch> touches;
  if (play_ == Play::kCutAll) {
    if (frame != kFirstFrame) return;
    // A copy: a cut rope may leave the scene's list.
    const std::vector<Rope*> ropes = scene.getRopes();
    for (const Rope* rope : ropes) {
      touches.clear();
      if (LevelRunMoves::cut(*rope, frame, touches)) LevelRunMoves::apply(scene, touches);
    }
    return;
  }
  if ((frame - kFirstFrame) % kInterval != 0) return;
  if (play_ == Play::kCutNearest) {
    const Candy* candy = scene.getCandies().empty() ? nullptr : scene.getCandies().front();
    float nearest = std::numeric_limits<float>::max();
    for (const Rope* rope : scene.getRopes()) {
      std::vector<LevelRunTouch> swipe;
      Vector middle;
      if (!LevelRunMoves::cut(*rope, frame, swipe, &middle)) continue;
      const float distance = candy ? std::hypot(middle.x - candy->x, middle.y - candy->y) : 0;
      if (!touches.empty() && distance >= nearest) continue;
      nearest = distance;
      touches = swipe;
    }
    LevelRunMoves::apply(scene, touches);
    return;
  }
  for (const BaseElement* object : LevelRunMoves::tappable(scene)) {
    if (!tapped_.insert(object).second) continue;
    LevelRunMoves::tap(object->x, object->y, frame, touches);
    LevelRunMoves::apply(scene, touches);
    return;
  }
}

/*
 * Builds the touch sequences for cutting a rope or tapping a point from where things lie at the
 * moment, and feeds touches to a scene. The builders only append to the caller's list and change
 * nothing in the scene; apply() is what delivers them, in list order. Positions are taken when a
 * move is built, so a list applied some frames later may miss a body that has moved.
 */
#include "tools/levelrun/LevelRunMoves.h"

#include <cmath>

#include "game/level/objects/Balloon.h"
#include "game/level/objects/Gremlin.h"
#include "game/level/objects/Helicopter.h"
#include "game/level/objects/Magnet.h"
#include "game/level/objects/Pump.h"
#include "game/level/objects/Rope.h"
#include "game/level/objects/Thrower.h"
#include "game/level/scene/GameScene.h"

namespace {

// Half the length of a cutting swipe, pixels: short, so it crosses the one rope it aims at.
constexpr float kSwipeHalf = 24.0f;

template <class T>
void addAll(std::vector<const BaseElement*>& out, const std::vector<T*>& objects) {
  for (const T* object : objects) out.push_back(object);
}

LevelRunTouch touchOf(LevelRunTouch::Kind kind, float x, float y, int32_t frame) {
  LevelRunTouch touch;
  touch.kind = kind;
  touch.frame = frame;
  touch.x = x;
  touch.y = y;
  return touch;
}

}  // namespace

namespace LevelRunMoves {

// Aims at the link in the middle of the chain: with 6 bodies, link is 2 and the swipe crosses
// between anchors 2 and 3. Two bodies are the least that form a link. When it returns false,
// touches and middleLink are left untouched.
bool cut(const Rope& rope, int32_t frame, std::vector<LevelRunTouch>& touches, Vector* middleLink) {
  if (rope.isCut() || rope.getBodyCount() < 2) return false;
  const int32_t link = (rope.getBodyCount() - 1) / 2;
  const Vector a = rope.getAnchor(link), b = rope.getAnchor(link + 1);
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  const Vector middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // A unit vector at right angles to the link. For anchors (100, 100) and (100, 130) it is (-1,
  // 0), so the swipe runs from x 124 to x 76 at y 115. Coinciding anchors have no direction, and a
  // horizontal swipe avoids dividing by zero.
  const Vector across = length > 0 ? Vector{-(b.y - a.y) / length, (b.x - a.x) / length} : Vector{1, 0};
  // One move from one side of the link to the other: a sample right on the rope would touch it
  // without crossing.
  const float x0 = middle.x - across.x * kSwipeHalf, y0 = middle.y - across.y * kSwipeHalf;
  const float x1 = middle.x + across.x * kSwipeHalf, y1 = middle.y + across.y * kSwipeHalf;
  if (middleLink) *middleLink = middle;
  touches.push_back(touchOf(LevelRunTouch::kDown, x0, y0, frame));
  touches.push_back(touchOf(LevelRunTouch::kMove, x1, y1, frame));
  touches.push_back(touchOf(LevelRunTouch::kUp, x1, y1, frame));
  return true;
}

void tap(float x, float y, int32_t frame, std::vector<LevelRunTouch>& touches) {
  touches.push_back(touchOf(LevelRunTouch::kDown, x, y, frame));
  touches.push_back(touchOf(LevelRunTouch::kUp, x, y, frame));
}

std::vector<const BaseElement*> tappable(GameScene& scene, int32_t gremlins) {
  std::vector<const BaseElement*> objects;
  addAll(objects, scene.getHelicopters());
  addAll(objects, scene.getPumps());
  addAll(objects, scene.getBalloons());
  addAll(objects, scene.getCreatures());
  addAll(objects, scene.getActingObjects().getMagnets());
  addAll(objects, scene.getThrowers());
  const std::vector<Gremlin*>& all = scene.getGremlins();
  // Stops at the shorter of the list and the requested count, so the default of 0 adds no
  // gremlins.
  for (std::size_t i = 0; i < all.size() && i < static_cast<std::size_t>(gremlins); ++i) objects.push_back(all[i]);
  return objects;
}

void apply(GameScene& scene, const LevelRunTouch& touch) {
  if (touch.kind == LevelRunTouch::kDown) scene.onTouchDown(touch.x, touch.y, touch.finger);
  if (touch.kind == LevelRunTouch::kMove) scene.onTouchMove(touch.x, touch.y, touch.finger);
  if (touch.kind == LevelRunTouch::kUp) scene.onTouchUp(touch.x, touch.y, touch.finger);
}

// Order matters: a cut's down has to reach the scene before its move, and the up last.
void apply(GameScene& scene, const std::vector<LevelRunTouch>& touches) {
  for (const LevelRunTouch& touch : touches) apply(scene, touch);
}

}  // namespace LevelRunMoves

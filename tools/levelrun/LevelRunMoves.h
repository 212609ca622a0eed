#pragma once
// The moves a player makes on a level as it stands at one moment, as the touches that make them:
// the one home of plays generated from a level (levelrun's careless plays and the level
// solver's search).
#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"
#include "tools/levelrun/LevelRunScript.h"

class BaseElement;
class GameScene;
class Rope;

namespace LevelRunMoves {

// A short swipe across the middle link of the rope's chain as it lies now (down, move, up in one
// frame, finger 0), and where the link's middle is (pixels); false for a cut rope or one too short
// to cross.
bool cut(const Rope& rope, int32_t frame, std::vector<LevelRunTouch>& touches, Vector* middleLink = nullptr);

// A tap (down and up in one frame) on a point.
void tap(float x, float y, int32_t frame, std::vector<LevelRunTouch>& touches);

// The objects a tap works, in this order: helicopters, pumps, balloons, frogs, snails and bookas
// (file order), magnets, throwers, then the first `gremlins` gremlins (the level's own come first;
// a tap on one grows another).
std::vector<const BaseElement*> tappable(GameScene& scene, int32_t gremlins = 0);

void apply(GameScene& scene, const LevelRunTouch& touch);
void apply(GameScene& scene, const std::vector<LevelRunTouch>& touches);

}  // namespace LevelRunMoves

// The scene's touches: a shown hint judges them first, then objects, power-up taps and the
// finger traces that cut the ropes.
#include <cmath>
#include <limits>
#include <string>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/effects/TouchableHint.h"
#include "game/level/model/Challenge.h"
#include "game/level/scene/FingerTraceSystem.h"
#include "game/level/scene/GameScene.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/LwRecorder.h"
#include "game/progress/Achievement.h"
#include "game/progress/Missions.h"
#include "qvframework/core/QvString.h"

namespace {

constexpr int32_t kMissionRopesCut = 0;
constexpr int32_t kMissionThreeRopesInOneSwipe = 21;
// A touch-up this close to its touch-down is a tap of the power-ups.
constexpr float kPowerTapDistance = 50.0f;

bool known(Vector p) { return !std::isnan(p.x); }

}  // namespace

void GameScene::forgetTouches() {
  const float unknown = std::numeric_limits<float>::quiet_NaN();
  for (Vector& position : touchPositions) position = {unknown, unknown};
}

void GameScene::startPlayTime() {
  // The play's own first touch starts the clock: during a hint's replay the journal's, so that
  // the replay is timed as the recorded play was; the player's touches then only wait.
  if (playTimeRunning || injectedTouch != replaying) return;
  playTimeRunning = true;
  if (delegate) delegate->onFirstTouch();
}

BaseElement* GameScene::offerTouch(int32_t phase, float x, float y, int32_t index) {
  for (int32_t i = childrenCount() - 1; i >= 0; --i) {
    BaseElement* child = getChild(i);
    if (!child || !child->hasTouchMode(kTouchable)) continue;
    const bool taken = phase == kTouchDown ? child->onTouchDown(x, y, index)
                       : phase == kTouchUp ? child->onTouchUp(x, y, index)
                                           : child->onTouchMove(x, y, index);
    if (taken) return child;
  }
  return nullptr;
}

bool GameScene::onTouchDown(float x, float y, int32_t index) {
  startPlayTime();
  touchConsumed = false;
  swipeCutCount = 0;
  for (TutorialFinger* finger : std::vector<TutorialFinger*>(tutorialFingers)) finger->onTouchDown(x, y, index);
  if (!injectedTouch && touchableHint) return checkHintHit(touchableHint->onTouchDown(x, y), x, y);
  // A hint replay shows the solution: the player's touches wait for it.
  if (!injectedTouch && replaying) return true;
  BaseElement* taker = objectTouchesBlocked ? nullptr : offerTouch(kTouchDown, x, y, index);
  if (taker) {
    if (recorder) recorder->recordObjectTap(taker->x, taker->y);
  } else {
    lastTouchDown = {x, y};
  }
  if (index >= 0 && index < kTracedTouches) {
    if (fingerTraces) fingerTraces->onTouchDown(x, y, index);
    touchPositions[index] = {x, y};
  }
  if (recorder) recorder->onTouchDown(x, y, index);
  return true;
}

bool GameScene::onTouchMove(float x, float y, int32_t index) {
  startPlayTime();
  if (!injectedTouch) {
    if (touchableHint) return checkHintHit(touchableHint->onTouchMove(x, y), x, y);
    if (touchConsumed || replaying) return true;
  }
  const bool objectTook = !objectTouchesBlocked && offerTouch(kTouchMove, x, y, index);
  if (!objectTouchesBlocked && !objectTook && index >= 0 && index < kTracedTouches) {
    const Vector from = touchPositions[index];
    // Each piece of the swipe between two samples cuts, so a fast finger cannot skip a rope.
    const int32_t cut = known(from) && fingerTraces ? fingerTraces->traceSegment(index, from.x, from.y, x, y) : 0;
    if (cut >= 1) {
      trace("frame " + std::to_string(frameCounter) + ": finger " + std::to_string(index) + " cut " +
            std::to_string(cut));
      onRopesCut(cut);
      ropesCutTotal += cut;
      swipeCutCount += cut;
      AnalyticsSupervisor::instance()->logEventF2p("LEVSCR_ROPES_CUT");
      if (recorder) recorder->recordCutSwipe(from.x, from.y, x, y);
    }
    touchPositions[index] = {x, y};
  }
  if (fingerTraces) fingerTraces->onTouchMove(x, y, index);
  if (recorder) recorder->onTouchMove(x, y, index);
  return true;
}

bool GameScene::onTouchUp(float x, float y, int32_t index) {
  if (!replaying && index >= 0 && index < kTracedTouches) touchPositions[index] = {NAN, NAN};
  if (!injectedTouch && touchableHint) return checkHintHit(touchableHint->onTouchUp(x, y), x, y);
  if (!injectedTouch && (touchConsumed || replaying)) return true;
  BaseElement* taker = objectTouchesBlocked ? nullptr : offerTouch(kTouchUp, x, y, index);
  int32_t power = kPowerNone;
  if (taker) {
    if (recorder) recorder->recordObjectTap(taker->x, taker->y);
  } else if (std::hypot(x - lastTouchDown.x, y - lastTouchDown.y) < kPowerTapDistance) {
    power = tryPowerTap(x, y);
  }
  // Reported at every touch-up until the next touch-down clears the count.
  if (swipeCutCount >= 3) Missions::report(kMissionThreeRopesInOneSwipe, 1);
  if (fingerTraces) fingerTraces->onTouchUp(x, y, index);
  if (recorder) recorder->recordTouchUp(x, y, power);
  return true;
}

int32_t GameScene::activeTraceNumber() { return FingerTraceSystem::activeLook() + 1; }

void GameScene::onRopesCut(int32_t count) {
  GameState::instance().getCurrentChallenge().addRopesCut(count);
  acRopes200.addSteps(count);
  Missions::report(kMissionRopesCut, count, static_cast<uint32_t>(activeTraceNumber()));
}

bool GameScene::checkHintHit(int32_t result, float x, float y) {
  if (!replaying) return false;
  if (TouchableHint::isSuccess(result)) {
    stepLength = kStepLength;
    replayPlayer.release();
    releaseTouchableHint();
    if (fingerTraces) fingerTraces->visible = true;
    return true;
  }
  if (TouchableHint::isFailure(result)) {
    touchPositions[0] = {x, y};
    stopReplay();
    return true;
  }
  return false;
}

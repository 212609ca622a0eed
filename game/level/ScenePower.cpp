// The level scene's power modes (balloons, bomb, teleport, the hint replay) and the playback of
// a solution journal into the scene.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/PreferenceKeys.h"
#include "game/level/BalloonPower.h"
#include "game/level/GameScene.h"
#include "game/level/GameState.h"
#include "game/level/LwRecorder.h"
#include "game/level/PhysicsUnits.h"
#include "game/level/PowerUpObjects.h"
#include "game/level/Rope.h"
#include "game/level/Teleport.h"
#include "game/play/FingerTraceSystem.h"
#include "game/play/LevelSeams.h"
#include "game/play/TouchableHint.h"
#include "game/progress/Missions.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr float kPowerBalloonSearchRadius = 50.0f;  // pixels
constexpr float kLooseBalloonLength = 80.0f;
constexpr float kHintRadius = 70.0f;
constexpr int32_t kHintSound = 372;
constexpr float kEndHintMargin = 100.0f;
constexpr float kEndHintBottomMargin = 200.0f;
// Compared for equality after each tied balloon, so a count that is already past five does not
// report the mission again.
constexpr int32_t kBalloonsForMission = 5;
constexpr int32_t kMissionFiveBalloonsOnACandy = 20;
constexpr int32_t kMissionTeleportWhileEating = 25;

void reportMission(int32_t event) {
  Missions::EventArgInt one;
  one.value = 1;
  Missions::Manager::instance().processEvent(event, one);
}

// Silently does nothing without an application or a sound manager.
void playSound(int32_t id) {
  QvF::Application* app = QvF::Application::existingInstance();
  if (app && app->soundMgr) app->soundMgr->playSound(id, 0, 1.0f);
}

std::string point(float x, float y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", x, y);
  return text;
}

}  // namespace

// What playback does to the scene: the scene's own touches, step, hints and objects.
class SceneReplay : public ReplayPlayerScene {
 public:
  // Lives on the stack of playReplayFrame for one frame and only borrows the scene, so it must not
  // be kept.
  explicit SceneReplay(GameScene& scene) : scene(scene) {}
  void injectTouch(RecordLw::Event_EventType type, float x, float y) override { scene.injectTouch(type, x, y); }
  // Uses the scene's current step length, which holdWith sets to 0: playback may still ask for
  // steps, but they advance no time while a hint waits.
  void stepWorld() override { scene.step(scene.stepLength); }
  // -1 stands for no delegate to ask.
  int32_t autoReplayMode() override { return scene.delegate ? scene.delegate->getAutoReplayMode() : -1; }
  void showTapHint(float x, float y) override {
    holdWith(FireflyTouchableHint::create()->initWith(kHintRadius, x, y, 0, TouchableHint::kTap));
    scene.trace(at() + "replay waits for a tap at " + point(x, y));
  }
  void showSwipeHint(float x, float y, float angle) override {
    holdWith(FireflyTouchableHint::create()->initWith(kHintRadius, x, y, angle, TouchableHint::kSwipeThrough));
    scene.trace(at() + "replay waits for a swipe through " + point(x, y));
  }
  void showEndHint() override {
    const Vector screen = ScreenSizeMgr::instance().designSize;
    const Vector finger = scene.touchPositions[0];
    // A NaN finger position, as setPowerMode leaves it, would pass through the clamp unchanged, so
    // it is first turned into 0. On a 320 by 480 screen a finger at (300, 400) gives a hint at
    // (220, 280), and no finger gives (100, 100). The clamp needs its bounds in order, so the
    // screen must be at least 200 wide and 300 high.
    const float x = std::clamp(std::isnan(finger.x) ? 0.0f : finger.x, kEndHintMargin, screen.x - kEndHintMargin);
    const float y =
        std::clamp(std::isnan(finger.y) ? 0.0f : finger.y, kEndHintMargin, screen.y - kEndHintBottomMargin);
    // Does not go through holdWith: the world keeps its step length, the finger traces stay as
    // they are and no sound plays.
    scene.showTouchableHint(FireflyTouchableHint::create()->initWith(-1, x, y, -1, TouchableHint::kPassive));
    scene.trace(at() + "replay played every recorded touch");
  }
  void cutRope(RecordableObject* object, float x, float y, int32_t segment) override {
    auto* rope = dynamic_cast<Rope*>(object);
    // An object that is not a rope is ignored, before anything is traced or counted.
    if (!rope) return;
    scene.trace(at() + "replay cuts a rope at " + point(x, y) + ", link " + std::to_string(segment));
    rope->cut(x, y, segment);
    // The cut bypasses the touch path, so the scene is told and the total is raised here;
    // otherwise replayed cuts would be missing from the count.
    scene.onRopesCut(1);
    scene.ropesCutTotal += 1;
  }
  // Stars and fruits join the journal's playback with their objects.
  void collectStar(RecordableObject*) override {}
  void collectFruit(RecordableObject*) override {}

 private:
  std::string at() const { return "frame " + std::to_string(scene.frameCounter) + ": "; }
  // Freezes the scene under a hint. The step length and the hidden traces stay that way until
  // something restores them, as stopReplay does.
  void holdWith(TouchableHint* hint) {
    scene.stepLength = 0;
    if (scene.fingerTraces) scene.fingerTraces->visible = false;
    scene.showTouchableHint(hint);
    playSound(kHintSound);
  }

  GameScene& scene;
};

// Winds down the old mode before starting the new one: the teleport is disarmed and closed, a
// running replay stopped and the old hints removed. Choosing the same mode again repeats its
// start-up without the trace line.
void GameScene::setPowerMode(int32_t mode, int32_t flag) {
  teleportArmed = 0;
  if (teleport && teleport->state == Teleport::kOpen) teleport->close();
  // Going from hint to hint does not stop the replay; it is started again further down.
  if (powerMode == kPowerHint && mode != kPowerHint) {
    touchPositions[0] = {NAN, NAN};
    stopReplay();
  }
  removePowerHints();
  // Must follow stopReplay, which has already reset powerMode to none. Leaving the hint for no
  // power therefore counts as no change and traces nothing here, while leaving it for the bomb
  // does.
  const bool changed = powerMode != mode;
  powerMode = mode;
  if (mode != kPowerNone) {
    QvF::Application* app = QvF::Application::existingInstance();
    // Recorded as soon as a mode is chosen, even if no power-up is spent afterwards.
    if (app && app->preferences) app->preferences->setBool(true, PREFS_POWERUPS_USED, false);
  }
  // The balloon hints over every balloon-taker and the bomb marker come with their elements;
  // the flag is their loop setting and the marker request.
  (void)flag;
  if (mode == kPowerTeleport) {
    teleportArmed = 1;
    if (teleport) teleport->open();
  }
  if (mode == kPowerHint) startReplay();
  if (changed) trace("frame " + std::to_string(frameCounter) + ": power mode " + std::to_string(mode));
}

void GameScene::removePowerHints() {
  for (BaseElement* hint : powerHints) {
    // The list holds its own reference, so the hint is still alive after leaving the scene and is
    // released last.
    removeChild(hint);
    hint->release();
  }
  powerHints.clear();
}

// Takes pixels. The physics queries, the bomb and the hero get metres, while balloons and the
// teleport's jump get pixels. A power-up is spent only once its action reports success.
void GameScene::tryPowerTap(float x, float y) {
  const b2Vec2 metres(x / PhysicsUnits::kPixelsPerMeter, y / PhysicsUnits::kPixelsPerMeter);
  const std::string at = "frame " + std::to_string(frameCounter) + ": ";
  if (powerMode == kPowerBalloons) {
    const BalloonPower::AttachPoint attach =
        BalloonPower::findAttachPoint(world, metres.x, metres.y, kPowerBalloonSearchRadius);
    if (attach.body) {
      // The attach point comes back in metres in the world's frame: it is scaled for placing the
      // balloon, and turned into the body's own frame for the tie.
      const b2Vec2 pixels = PhysicsUnits::kPixelsPerMeter * attach.point;
      trace(at + "power balloon tied at " + point(pixels.x, pixels.y));
      const bool alive = PowerUpObjects::createAttachedBalloon(
          *this, pixels.x, pixels.y, PowerUpObjects::defaultBalloonLength(), attach.body,
          attach.body->GetLocalPoint(attach.point), false);
      // Set once a body was found, whether or not the balloon came to life.
      touchConsumed = true;
      if (alive) GameState::instance().usePowerUp(GameState::kBalloons);
      if (PowerUpObjects::balloonsOnCandy(*this, attach.body) == kBalloonsForMission) {
        reportMission(kMissionFiveBalloonsOnACandy);
      }
    } else {
      trace(at + "power balloon flies away from " + point(x, y));
      // With no body in reach the balloon is let loose, and no power-up is spent on it.
      PowerUpObjects::createAttachedBalloon(*this, x, y, kLooseBalloonLength, nullptr, b2Vec2(0, 0), true);
    }
  } else if (powerMode == kPowerBomb) {
    trace(at + "power bomb at " + point(x, y));
    if (PowerUpObjects::createBombAt(*this, metres)) GameState::instance().usePowerUp(GameState::kBomb);
  } else if (teleportArmed) {
    // The order matters: jumpTo runs only after the hero's spot is accepted, so a refused spot
    // does not move the teleport.
    const bool accepted = PowerUpObjects::heroCanTeleportTo(*this, metres) && teleport && teleport->jumpTo(x, y);
    trace(at + "power teleport to " + point(x, y) + (accepted ? "" : " refused"));
    // Returns with the teleport still armed and nothing spent, so the next tap can try another
    // place.
    if (!accepted) return;
    // Asked before the hero moves, since the mission is about the state he teleports from.
    if (PowerUpObjects::heroIsEating(*this)) reportMission(kMissionTeleportWhileEating);
    PowerUpObjects::teleportHeroTo(*this, metres);
    teleportArmed = 0;
    GameState::instance().usePowerUp(powerMode);
  }
}

bool GameScene::isReplayAvailable() const { return replayHintsAllowed && recorder && recorder->isReplayAvailable(); }

// Traces still being drawn are finished so that the player's last swipe does not linger over the
// replay.
void GameScene::startReplay() {
  replaying = true;
  if (recorder) replayPlayer.start(*recorder);
  if (fingerTraces) fingerTraces->finishAllTraces();
}

// Undoes what a hint may have left behind: hidden traces, a zero step length and the hint itself.
// It also resets the power mode, so a caller that wants another mode must set it afterwards, as
// setPowerMode does. The delegate hears of it once the scene's state is restored.
void GameScene::stopReplay() {
  if (fingerTraces) {
    fingerTraces->finishAllTraces();
    fingerTraces->visible = true;
  }
  replaying = false;
  stepLength = kStepLength;
  powerMode = kPowerNone;
  releaseTouchableHint();
  if (delegate) delegate->onReplayStopped();
  trace("frame " + std::to_string(frameCounter) + ": replay stopped");
}

void GameScene::removeReplayTouches() {
  if (replaying) replayPlayer.removeTouches();
}

void GameScene::startRecording() {
  // Levels with gremlins are snapshotted on every frame once gremlins exist.
  if (recorder) recorder->startRecording(false);
}

void GameScene::injectTouch(int32_t type, float x, float y) {
  static const char* const kPhases[] = {"down", "move", "up"};
  if (type >= RecordLw::Event_EventType_TOUCH_DOWN && type <= RecordLw::Event_EventType_TOUCH_UP) {
    // The subtraction relies on the touch types being numbered down, move, up from 1.
    trace("frame " + std::to_string(frameCounter) + ": replay touch " + kPhases[type - 1] + " " + point(x, y));
  }
  // Raised only around the handlers, so they can tell a replayed touch from a finger's. The touch
  // takes slot 0, like a first finger. A type outside the three reaches no handler.
  injectedTouch = true;
  if (type == RecordLw::Event_EventType_TOUCH_DOWN) onTouchDown(x, y, 0);
  if (type == RecordLw::Event_EventType_TOUCH_MOVE) onTouchMove(x, y, 0);
  if (type == RecordLw::Event_EventType_TOUCH_UP) onTouchUp(x, y, 0);
  injectedTouch = false;
}

void GameScene::playReplayFrame() {
  if (!recorder) return;
  SceneReplay replay(*this);
  // The frame counter is the replay's clock: the player is given the current frame and acts on the
  // scene through the adapter.
  replayPlayer.playFrame(frameCounter, *recorder, replay);
}

// The scene holds one hint at a time: the earlier one is let go and the new one retained until
// releaseTouchableHint.
void GameScene::showTouchableHint(TouchableHint* hint) {
  releaseTouchableHint();
  touchableHint = qvRetain(hint);
}

void GameScene::releaseTouchableHint() { qvClear(touchableHint); }

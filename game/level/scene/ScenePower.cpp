// The level scene's power modes (balloons, bomb, teleport, the hint replay) and the playback of
// a solution journal into the scene.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/Edition.h"
#include "game/effects/TouchableHint.h"
#include "game/level/scene/BalloonPower.h"
#include "game/level/scene/BalloonPowerHints.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/Chompel.h"
#include "game/level/scene/FingerTraceSystem.h"
#include "game/level/objects/Fruit.h"
#include "game/level/scene/GameScene.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/effects/Curtains.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/scene/PowerUpObjects.h"
#include "game/level/objects/Rope.h"
#include "game/level/objects/Star.h"
#include "game/level/objects/Teleport.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/media/SoundMgr.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Missions.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr float kPowerBalloonSearchRadius = 50.0f;  // pixels
constexpr float kLooseBalloonLength = 80.0f;
constexpr float kHintRadius = 70.0f;
constexpr int32_t kHintSound = 372;
constexpr float kEndHintMargin = 100.0f;
constexpr float kEndHintBottomMargin = 200.0f;
constexpr int32_t kBalloonsForMission = 5;
constexpr int32_t kMissionFiveBalloonsOnACandy = 20;
constexpr int32_t kMissionTeleportWhileEating = 25;
constexpr float kRainInterval = 0.3f;  // seconds of frame time between rain candies
constexpr float kRainTop = -150.0f;    // rain candies start above the screen
constexpr std::size_t kMostRainCandies = 10;
constexpr int32_t kCandyRainSound = 371;  // the paid edition's only

// Does nothing when there is no application or no sound manager, so callers need not check.
void playSound(int32_t id) {
  QvF::Application* app = QvF::Application::existingInstance();
  if (app && app->soundMgr) app->soundMgr->playSound(id, 0, 1.0f);
}

std::string point(float x, float y) { return GameScene::tracePoint(x, y); }

// The snail whose shape (a fixture that is no sensor) holds the point in pixels, or null.
SingleBodyObject* snailAt(b2World* world, float x, float y) {
  std::vector<b2Fixture*> found;
  // Several fixtures can overlap at one pixel, so the search goes on past other objects and past
  // sensors until a solid snail fixture turns up.
  PhysicsUnits::getFixturesAtPixel(found, world, x, y);
  for (b2Fixture* fixture : found) {
    auto* object = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(fixture->GetBody()));
    if (object && object->kind == SingleBodyObject::kSnail && !fixture->IsSensor()) return object;
  }
  return nullptr;
}

// Within the hint's radius of the point, or anywhere on the snail as it crawls on.
bool onSnailOrNear(const SingleBodyObject* snail, float hintX, float hintY, float x, float y) {
  // The circle is fixed at the hint's point, so a tap there counts even after the snail has moved
  // away.
  if (std::hypot(x - hintX, y - hintY) < kHintRadius) return true;
  const b2Body* body = snail->getBody();
  if (!body) return false;
  // Fixtures are tested in world metres at the body's present position, which is why the test
  // follows the snail.
  const b2Vec2 touch(x / PhysicsUnits::kPixelsPerMeter, y / PhysicsUnits::kPixelsPerMeter);
  for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
    if (fixture->TestPoint(touch)) return true;
  }
  return false;
}

}  // namespace

// What playback does to the scene: the scene's own touches, step, hints and objects.
class SceneReplay : public ReplayPlayerScene {
 public:
  // Keeps nothing but the scene reference, so playReplayFrame can build a new one for each frame.
  // Whatever has to last between frames belongs to the scene or to ReplayPlayer.
  explicit SceneReplay(GameScene& scene) : scene(scene) {}
  void injectTouch(RecordLw::Event_EventType type, float x, float y) override { scene.injectTouch(type, x, y); }
  void stepWorld() override { scene.step(scene.stepLength); }
  // Without a delegate the answer is -1. Only 1 suppresses hints, so such a replay still stops for
  // the player.
  int32_t autoReplayMode() override { return scene.delegate ? scene.delegate->getAutoReplayMode() : -1; }
  void showTapHint(float x, float y) override {
    FireflyTouchableHint* hint = FireflyTouchableHint::create()->initWith(kHintRadius, x, y, 0, TouchableHint::kTap);
    // A snail crawls on while the world holds still, so a tap anywhere on it counts.
    if (SingleBodyObject* snail = snailAt(scene.world, x, y)) {
      hint->hitTest = [snail, x, y](float tx, float ty) { return onSnailOrNear(snail, x, y, tx, ty); };
    }
    holdWith(hint);
    scene.trace(at() + "replay waits for a tap at " + point(x, y));
  }
  void showSwipeHint(float x, float y, float angle) override {
    holdWith(FireflyTouchableHint::create()->initWith(kHintRadius, x, y, angle, TouchableHint::kSwipeThrough));
    scene.trace(at() + "replay waits for a swipe through " + point(x, y));
  }
  void showEndHint() override {
    const Vector screen = ScreenSizeMgr::instance().designSize;
    const Vector finger = scene.touchPositions[0];
    // The finger position may be NAN, as setPowerMode leaves it when the hint mode ends, and
    // std::clamp would pass NAN through. It is replaced by 0 first, which the margin then lifts to
    // 100.
    const float x = std::clamp(std::isnan(finger.x) ? 0.0f : finger.x, kEndHintMargin, screen.x - kEndHintMargin);
    const float y =
        std::clamp(std::isnan(finger.y) ? 0.0f : finger.y, kEndHintMargin, screen.y - kEndHintBottomMargin);
    scene.showTouchableHint(FireflyTouchableHint::create()->initWith(-1, x, y, -1, TouchableHint::kPassive));
    scene.trace(at() + "replay played every recorded touch");
  }
  void cutRope(RecordableObject* object, float x, float y, int32_t segment, std::optional<float> swipeAngle) override {
    auto* rope = dynamic_cast<Rope*>(object);
    // The journal's role was checked by the player, but the cast still decides whether this is a
    // Rope.
    if (!rope) return;
    scene.trace(at() + "replay cuts a rope at " + point(x, y) + ", link " + std::to_string(segment));
    rope->cut(x, y, segment, swipeAngle);
    // The cut goes straight to the rope, so the scene's rope count, running total and analytics
    // event are entered here by hand.
    scene.onRopesCut(1);
    scene.ropesCutTotal += 1;
    AnalyticsSupervisor::instance()->logEventF2p("LEVSCR_ROPES_CUT");
  }
  void collectStar(RecordableObject* object) override {
    auto* star = dynamic_cast<Star*>(object);
    // The replayed simulation may already have collected this star through its own contact, so the
    // journal's event must not collect it twice.
    if (!star || star->collected) return;
    scene.trace(at() + "replay collects a star");
    star->collect(false);
  }
  // Passes spend as false: a replay uses up no power-up and reports no mission.
  void placePower(int32_t mode, float x, float y) override { scene.placePower(mode, x, y, false); }
  void collectFruit(RecordableObject* object) override {
    auto* fruit = dynamic_cast<Fruit*>(object);
    if (!fruit) return;
    scene.trace(at() + "replay collects a fruit");
    fruit->collect();
  }

 private:
  std::string at() const { return "frame " + std::to_string(scene.frameCounter) + ": "; }
  void holdWith(TouchableHint* hint) {
    // A zero step length holds the world. It stays zero until set again, and stopReplay puts
    // kStepLength back.
    scene.stepLength = 0;
    if (scene.fingerTraces) scene.fingerTraces->visible = false;
    scene.showTouchableHint(hint);
    playSound(kHintSound);
  }

  GameScene& scene;
};

// Leaves the old mode before entering the new one: the portal is closed, a running replay stopped
// and old markers removed, and then the new mode's hints, portal or replay start. flag matters to
// two modes: for balloons, non-zero makes the hints loop, and for the bomb, 1 shows the marker.
void GameScene::setPowerMode(int32_t mode, int32_t flag) {
  teleportArmed = 0;
  if (teleport && teleport->state == Teleport::kOpen) teleport->close();
  if (powerMode == kPowerHint && mode != kPowerHint) {
    // Clears finger 0, whose last position came from replayed touches or from the player's answer
    // to a hint.
    touchPositions[0] = {NAN, NAN};
    stopReplay();
  }
  // Done even when the mode stays the same, so choosing a mode twice does not stack a second set
  // of markers.
  removePowerHints();
  // Compared after stopReplay, which has already set powerMode to kPowerNone. Going from the hint
  // to no power therefore counts as unchanged and leaves just the replay's own trace, while going
  // from the hint to the bomb traces the new mode.
  const bool changed = powerMode != mode;
  powerMode = mode;
  if (mode != kPowerNone) {
    QvF::Application* app = QvF::Application::existingInstance();
    if (app && app->preferences) app->preferences->setBool(true, PREFS_POWERUPS_USED, false);
  }
  if (mode == kPowerBalloons) showBalloonHints(flag != 0);
  if (mode == kPowerBomb && flag == 1) showBombMarker();
  if (mode == kPowerTeleport) {
    teleportArmed = 1;
    if (teleport) teleport->open();
  }
  // Choosing the hint again during a replay does not pass through stopReplay; startReplay queues
  // the journal afresh from its beginning.
  if (mode == kPowerHint) startReplay();
  if (isPaidBuild()) {
    if (mode == kPowerCandyRain) {
      playSound(kCandyRainSound);
    } else if (SoundMgr* sounds = ObjectSounds::manager()) {
      // Any mode other than the rain silences its sound, so leaving the rain needs no separate
      // call.
      sounds->stopSound(kCandyRainSound, 1);
    }
  }
  if (changed) trace("frame " + std::to_string(frameCounter) + ": power mode " + std::to_string(mode));
}

void GameScene::removePowerHints() {
  for (BaseElement* hint : powerHints) {
    // A marker whose animation ended waits in the removals: it goes now.
    elementRemovals.erase(hint);
    removeChild(hint);
    // Gives back the reference that addPowerHint took for the list; removeChild deals with the
    // element tree alone.
    hint->release();
  }
  powerHints.clear();
}

// Accepts null, so callers can pass a factory's result straight in. The list holds its own
// reference beside the child link, and removePowerHints or forgetPowerHintsOf gives it back.
void GameScene::addPowerHint(BaseElement* hint) {
  if (!hint) return;
  powerHints.push_back(qvRetain(hint));
  addChild(hint);
}

void GameScene::showBalloonHints(bool loop) {
  // The kinds have different types, so they are gathered as BaseElement pointers and given their
  // hints in one loop.
  std::vector<BaseElement*> takers(chompels.begin(), chompels.end());
  takers.insert(takers.end(), candies.begin(), candies.end());
  for (SingleBodyObject* creature : creatures) {
    if (creature->kind == SingleBodyObject::kBooka) takers.push_back(creature);
  }
  takers.insert(takers.end(), dynamicPolygons.begin(), dynamicPolygons.end());
  for (BaseElement* taker : takers) addPowerHint(BalloonPower::Hint::create()->initWithObject(this, taker, loop));
}

void GameScene::showBombMarker() {
  Vector spot;
  // The spot search works in screen pixels while the placing test wants metres, so the conversion
  // sits in this callback.
  const auto canPlace = [this](Vector pixels) {
    return PowerUpObjects::canPlaceBombAt(
        *this, b2Vec2(pixels.x / PhysicsUnits::kPixelsPerMeter, pixels.y / PhysicsUnits::kPixelsPerMeter));
  };
  // With no free spot on the screen no marker is shown, but the bomb mode stays on.
  if (!BalloonPower::findBombSpot(ScreenSizeMgr::instance().designSize, canPlace, spot)) return;
  addPowerHint(BalloonPower::BombHint::create()->initWith(this, spot, true));
}

// The element can matter in two ways: it may be one of the hints, whose list reference is then
// released, or it may be the object some hints are bound to.
void GameScene::forgetPowerHintsOf(BaseElement* element) {
  if (powerHints.empty()) return;
  const auto held = std::find(powerHints.begin(), powerHints.end(), element);
  if (held != powerHints.end()) {
    powerHints.erase(held);
    element->release();
  }
  for (BaseElement* hint : powerHints) {
    auto* marker = dynamic_cast<BalloonPower::AbstractHint*>(hint);
    // The removal is scheduled instead of done here, because the loop is still walking powerHints.
    if (marker && marker->isBoundTo(element)) scheduleElementRemoval(hint);
  }
}

// Returns the power that the tap was tried with, not whether it worked: a bomb refused because its
// spot is taken still returns kPowerBomb. Teleport depends on teleportArmed and not on powerMode,
// so after one successful jump further taps return kPowerNone until the mode is set again.
int32_t GameScene::tryPowerTap(float x, float y) {
  const int32_t mode =
      powerMode == kPowerBalloons || powerMode == kPowerBomb ? powerMode : teleportArmed ? kPowerTeleport : kPowerNone;
  if (mode != kPowerNone) placePower(mode, x, y, true);
  return mode;
}

// spend is true for a player's tap and false for a replay. It decides whether a power-up is used
// up and whether missions are reported; the effect on the level is the same. x and y are in
// pixels.
void GameScene::placePower(int32_t mode, float x, float y, bool spend) {
  const b2Vec2 metres(x / PhysicsUnits::kPixelsPerMeter, y / PhysicsUnits::kPixelsPerMeter);
  const std::string at = "frame " + std::to_string(frameCounter) + ": ";
  if (mode == kPowerBalloons) {
    const BalloonPower::AttachPoint attach =
        BalloonPower::findAttachPoint(world, metres.x, metres.y, kPowerBalloonSearchRadius);
    if (attach.body) {
      // The search answers in metres, while balloons are created in pixels.
      const b2Vec2 pixels = PhysicsUnits::kPixelsPerMeter * attach.point;
      trace(at + "power balloon tied at " + point(pixels.x, pixels.y));
      const bool alive = PowerUpObjects::createAttachedBalloon(
          *this, pixels.x, pixels.y, PowerUpObjects::defaultBalloonLength(), attach.body, true, false);
      touchConsumed = true;
      if (!spend) return;
      // A balloon that was born dead costs the player nothing.
      if (alive) GameState::instance().usePowerUp(GameState::kBalloons);
      // Tested for equality so the mission is reported when the count reaches five: with four
      // tied, the next one gives 5 and reports, and a sixth gives 6 and does not.
      if (PowerUpObjects::balloonsOnCandy(*this, attach.body) == kBalloonsForMission) {
        Missions::report(kMissionFiveBalloonsOnACandy, 1);
      }
    } else {
      trace(at + "power balloon flies away from " + point(x, y));
      // A loose balloon uses up no power-up and leaves touchConsumed as it was.
      PowerUpObjects::createAttachedBalloon(*this, x, y, kLooseBalloonLength, nullptr, false, true);
    }
  } else if (mode == kPowerBomb) {
    trace(at + "power bomb at " + point(x, y));
    // Creation comes first in the condition, so a refused bomb is not charged.
    if (PowerUpObjects::createBombAt(*this, metres) && spend) GameState::instance().usePowerUp(GameState::kBomb);
  } else if (mode == kPowerTeleport) {
    // A replay never chose the power: its portal opens with the jump.
    if (!spend && teleport && teleport->state == Teleport::kIdle) teleport->open();
    // The hero is asked before the portal, so jumpTo is not started for a point the hero cannot
    // reach.
    const bool accepted = PowerUpObjects::heroCanTeleportTo(*this, metres) && teleport && teleport->jumpTo(x, y);
    trace(at + "power teleport to " + point(x, y) + (accepted ? "" : " refused"));
    // A refusal leaves teleportArmed set and nothing spent, so the player can tap another place.
    if (!accepted) return;
    // Asked before the hero is moved, so the answer describes the hero as the tap found it.
    if (spend && PowerUpObjects::heroIsEating(*this)) Missions::report(kMissionTeleportWhileEating, 1);
    PowerUpObjects::teleportHeroTo(*this, metres);
    teleportArmed = 0;
    if (spend) GameState::instance().usePowerUp(GameState::kTeleport);
  }
}

void GameScene::updateCandyRain(float dt) {
  // A timer at 0.05 with a dt of 0.2 is clamped to 0, drops one candy and restarts at 0.3. The
  // overshoot is not carried over, so a long frame still makes one candy.
  candyRainTimer = std::max(0.0f, candyRainTimer - dt);
  if (candyRainTimer > 0.0f) return;
  candyRainTimer = kRainInterval;
  // The added 1 lets the random whole number reach the right edge, as the bound itself is
  // excluded.
  const float x = static_cast<float>(QvF::Random::uniform(static_cast<uint32_t>(width) + 1));
  Candy* candy = Candy::create()->init(this, x, kRainTop);
  if (!candy) return;
  candies.push_back(qvRetain(candy));
  addChild(candy);
  if (candies.size() <= kMostRainCandies) return;
  // The level's own candy (index 0) and the newest stay; so do candies a carrier holds.
  for (std::size_t i = 1; i + 1 < candies.size(); ++i) {
    Candy* oldest = candies[i];
    if (oldest->carried || oldest->holder) continue;
    // The removal is scheduled, so the candy's position can still be read for the rays and the
    // trace below.
    scheduleObjectRemoval(oldest);
    Chompel::showEatingRays(*this, oldest->x, oldest->y, kFrontLayer);
    trace("frame " + std::to_string(frameCounter) + ": rain candy dropped at " + point(oldest->x, oldest->y));
    return;
  }
}

bool GameScene::isReplayAvailable() const { return replayHintsAllowed && recorder && recorder->isReplayAvailable(); }

// Without a recorder the flag, traces and curtains still change, but no journal is queued and
// playReplayFrame returns at once.
void GameScene::startReplay() {
  replaying = true;
  if (recorder) replayPlayer.start(*recorder);
  if (fingerTraces) fingerTraces->setReplayMode(true);
  if (curtains) curtains->close();
}

void GameScene::stopReplay() {
  if (fingerTraces) {
    // Traces are finished before replay mode is switched off, and shown again because holdWith may
    // have hidden them.
    fingerTraces->finishAllTraces();
    fingerTraces->visible = true;
    fingerTraces->setReplayMode(false);
  }
  replaying = false;
  // The replay may be stopped while a hint holds the world at step length 0; without this line the
  // level would stay frozen.
  stepLength = kStepLength;
  // Set directly, since setPowerMode itself calls stopReplay when it leaves the hint mode.
  powerMode = kPowerNone;
  releaseTouchableHint();
  if (curtains) curtains->open();
  if (delegate) delegate->onReplayStopped();
  trace("frame " + std::to_string(frameCounter) + ": replay stopped");
}

void GameScene::removeReplayTouches() {
  if (replaying) replayPlayer.removeTouches();
}

void GameScene::startRecording() {
  // Gremlins come and go as they like: their levels are snapshotted on every frame.
  if (recorder) recorder->startRecording(!gremlins.empty());
}

void GameScene::injectTouch(int32_t type, float x, float y) {
  static const char* const kPhases[] = {"down", "move", "up"};
  if (type >= RecordLw::Event_EventType_TOUCH_DOWN && type <= RecordLw::Event_EventType_TOUCH_UP) {
    // The range check above keeps the index inside kPhases: a down is type 1 and reads entry 0, an
    // up is type 3 and reads entry 2.
    trace("frame " + std::to_string(frameCounter) + ": replay touch " + kPhases[type - 1] + " " + point(x, y));
  }
  // Raised just around the handlers, so code running beneath them can tell a replayed touch from
  // the player's own.
  injectedTouch = true;
  if (type == RecordLw::Event_EventType_TOUCH_DOWN) onTouchDown(x, y, 0);
  if (type == RecordLw::Event_EventType_TOUCH_MOVE) onTouchMove(x, y, 0);
  if (type == RecordLw::Event_EventType_TOUCH_UP) onTouchUp(x, y, 0);
  injectedTouch = false;
}

void GameScene::playReplayFrame() {
  if (!recorder) return;
  SceneReplay replay(*this);
  replayPlayer.playFrame(frameCounter, *recorder, replay);
}

// The scene holds one touchable hint at a time, and a new one replaces the last.
void GameScene::showTouchableHint(TouchableHint* hint) {
  releaseTouchableHint();
  touchableHint = qvRetain(hint);
}

void GameScene::releaseTouchableHint() { qvClear(touchableHint); }

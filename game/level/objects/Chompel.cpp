/*
 * Runs the hero as a state machine in which state says what he is doing and a timeline of
 * animation shows it. init builds body and picture and registers for contacts and purchases. After
 * that update, the contact callbacks, touches and carriers change state, and timelineFinished
 * takes the follow-up step when a timeline ends. pendingAnimation holds what comes after a landing
 * squash, and landed tells whether ground was touched since the last fall. The outcome goes
 * through reportWon and reportLost, which let just one through.
 */
#include "game/level/objects/Chompel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "game/effects/ChompelEatingRays.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/Booka.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/Helicopter.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/objects/Thrower.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/progress/Achievement.h"
#include "game/progress/Missions.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

// Where a comment gives a range, callers add a random or counted offset to the first id, so the
// ids of such a group must stay consecutive.
enum Sound : int32_t {
  kSoundFireTouch = 254,
  kSoundCandyAway = 266,
  kSoundCandyNear = 267,
  kSoundEat = 268,
  kSoundHappyStar = 269,  // 269..271
  kSoundFear = 272,
  kSoundFly = 273,
  kSoundFlyAway = 274,  // 274, 275
  kSoundSalute = 276,
  kSoundIdle = 277,  // 277, 278
  kSoundKick = 279,
  kSoundLanding = 280,
  kSoundSad = 281,
  kSoundRolls = 282,  // 282..284
};

// Timelines of the animation that loop.
constexpr int32_t kLoopingAnimations[] = {0, 12, 16, 27, 38};
// Jump-like animations that end in a landing squash.
constexpr int32_t kJumpAnimations[] = {17, 2, 14, 40, 4, 21, 19, 18, 5, 6, 10, 11};
// Equal to the length of the landing squash, so a squash started this long before the end of a
// jump finishes together with it.
constexpr float kLandingLead = 0.125f;
constexpr float kKickVolumeImpulse = 0.32f;  // an impulse this strong kicks at full volume

// Brings an angle into the half-open range from low up to, but not including, high. For -180..180,
// 190 becomes -170 and 180 becomes -180.
float wrapDegrees(float a, float low, float high) {
  const float span = high - low;
  while (a < low) a += span;
  while (a >= high) a -= span;
  return a;
}

float lengthOf(const Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// These two tests rest on the numeric values of the states, so a state added or moved in the enum
// must keep the water and hanging groups within these bounds.
bool inWaterStates(int32_t state) { return state >= 30 && state <= 36; }
bool inHangingStates(int32_t state) { return state >= 22 && state <= 29; }

float halfScreenWidth() { return ScreenSizeMgr::instance().designSize.x * 0.5f; }

// The teleport tests the hero's outline shrunk to this share, so it may land close to walls.
constexpr float kTeleportOutlineShare = 0.55f;
// The hero arrives with a little hop.
const b2Vec2 kTeleportArrivalVelocity(0.0f, -0.75f);

// Collectables never stand in the way of a teleport.
bool blocksTeleport(const b2Fixture* fixture, const b2Vec2& point) {
  const auto* object = static_cast<const SingleBodyObject*>(Box2DCompat::getUserData(fixture->GetBody()));
  // A body with no object behind it does not block.
  if (!object) return false;
  const int32_t kind = object->kind;
  if (kind == SingleBodyObject::kCandy || kind == SingleBodyObject::kStar || kind == SingleBodyObject::kFruit) {
    return false;
  }
  // Asks the real shape, since a point may lie inside a fixture's bounding box and still miss the
  // fixture.
  return fixture->TestPoint(point);
}

// Two key frames per value track: a generated squash, tilt or scale change.
Timeline* squashTimeline(std::initializer_list<Vector> scales, std::initializer_list<Vector> positions,
                         std::initializer_list<float> times, uint8_t firstTransition) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(3);
  timeline->loopCount = 0;
  // The first value of a track stands at time 0 and uses up no entry of times; each later value
  // takes the next one. Three values therefore need two times. Every track starts again from the
  // first entry, so scale and position move in step.
  auto add = [&](uint8_t track, std::initializer_list<Vector> values) {
    auto time = times.begin();
    bool first = true;
    for (const Vector& v : values) {
      timeline->addKeyFrame(first ? 0.0f : *time, keyFrameType(track, first ? firstTransition : static_cast<uint8_t>(TRANSITION_LINEAR)), v.x,
                            v.y);
      if (!first) ++time;
      first = false;
    }
  };
  add(TRACK_SCALE, scales);
  // The shrink and grow timelines pass no positions and so leave the position untouched.
  if (positions.size() > 0) add(TRACK_POSITION, positions);
  return timeline;
}

}  // namespace

// The order is also the priority when the hero is dressed: the first active product wins. hat1 is
// the fallback and has no entry in the table of pieces, so it means a bare head.
const char* const Chompel::kHatKeys[kHatCount] = {"hat1", "hat2", "hat3", "hat4", "hat5", "hatred", "hat6", "hat7"};

Chompel* Chompel::create() { return qvAutorelease(new Chompel()); }

void Chompel::loadFromNode(LevelLoad& load, XMLNode*, QvDictionary* attributes) {
  Chompel* hero = create()->init(&load.world, attributes);
  if (!hero) {
    load.world.trace("level: node " + std::to_string(load.nodeIndex) + " <chompel> built no hero");
    return;
  }
  load.world.addChompel(hero);
  load.enterId(attributes, hero);
}

// Returns a new dictionary because init adds the level's entries to the result, and the shared
// design must not pick them up.
QvDictionary* Chompel::getDesignDictionary() {
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"chompel"_qs);
  return design ? QvDictionary::createWithDictionary(design) : nullptr;
}

// Needs a usable body design: without a body it returns null and loadFromNode skips the hero.
// Level attributes are added after the design's, and normalizeShape is set last so that neither
// source decides it.
Chompel* Chompel::init(LevelWorld* owner, QvDictionary* levelAttributes) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  QvDictionary* design = getDesignDictionary();
  if (!design) design = QvDictionary::create();
  if (levelAttributes) design->addEntriesFromDictionary(levelAttributes);
  Attributes::set(design, U"normalizeShape", U"true");
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) {
    std::fprintf(stderr, "krel2: level node chompel: no usable \"chompel\" design: no hero\n");
    return nullptr;
  }
  setBody(built);

  // The picture comes before the greeting or idle animation, which would otherwise have nothing to
  // play on.
  buildAnimation();
  if (scene->takeHeroGreeting()) {
    sayHelloIfCan();
  } else {
    playAnimation(kAnimIdle);
    pendingAnimation = -1;
  }
  // A hero in the left half of the screen starts mirrored and one in the right half does not, the
  // same rule that later turns him towards the middle.
  mirrored = x < halfScreenWidth() ? 1 : 0;
  if (animation) animation->scaleX = mirrored ? -1.0f : 1.0f;

  kind = kChompel;
  ContactListener::instance().addPreSolveDelegate(this);
  ContactListener::instance().addPostSolveDelegate(this);
  starsSeen = 0;
  // Far from any real angle, so the first flight passes the test in update for a change of more
  // than 15 degrees.
  lastFlightAngle = FLT_MAX;
  resetIdleTimer();
  // This countdown stands still until a bite in candy rain sets rainArmed.
  rainCountdown = 5.0f;
  rainArmed = false;
  state = kIdle;
  speedHistory = (new AverageSpeedCalculator())->initWithObject(this, AverageSpeedCalculator::kEverything);
  PurchaseHelper::addStateChangedDelegate(this);
  won = lost = false;
  return this;
}

// Undoes the registrations made in init before the base class goes, since a contact or purchase
// reported later would otherwise reach a dead object.
void Chompel::dealloc() {
  qvClear(speedHistory);
  ContactListener::instance().removePreSolveDelegate(this);
  ContactListener::instance().removePostSolveDelegate(this);
  PurchaseHelper::removeStateChangedDelegate(this);
  SingleBodyObject::dealloc();
}

void Chompel::buildAnimation() {
  animation = dynamic_cast<FlashAnimation*>(ElementFiles::tree(kAnimationResource, 1));
  // If the resource gives no FlashAnimation, an empty one stands in, and addGeneratedTimelines
  // fills its slots with blank timelines, so indices stay valid.
  if (!animation) animation = FlashAnimation::create();
  animation->setAnchors(CENTER, CENTER);
  animation->translateX = kViewShiftX;
  animation->translateY = kViewShiftY;
  for (int32_t index : kLoopingAnimations) animation->setTimelineLoopTypeRecursively(index, LOOP_REPLAY);
  animation->setTimelinesDelegate(this);
  addGeneratedTimelines();
  setView(animation);

  // The holders must be found before setHat, which puts the pieces into them.
  findHatHolders(animation, hatHolders);
  const char* chosen = kHatKeys[0];
  for (const char* key : kHatKeys) {
    if (PurchaseHelper::getAmount(makeProductId(QvString::createWithStdString(key))) == PurchaseHelper::kActive) {
      chosen = key;
      break;
    }
  }
  setHat(QvString::createWithStdString(chosen));
}

void Chompel::addGeneratedTimelines() {
  // Room up to the first generated slot, so their indices are fixed whatever the file holds.
  while (animation->timelinesCount() < kAuthoredAnimations) animation->addTimeline(Timeline::create());
  const std::initializer_list<float> impact = {0.03f, 0.03f};
  // The position in this array fixes the index under which other methods find a timeline, so the
  // order must match the generated-timeline constants. The impact and landing values are starting
  // values: setImpactSquash and setLandingSquash replace key frames before those timelines are
  // used with another strength.
  Timeline* made[kGeneratedCount] = {
      squashTimeline({{1, 1}, {1.4f, 0.7f}, {1, 1}}, {{0, 0}, {0, 14}, {0, 0}}, impact, TRANSITION_IMMEDIATE),
      squashTimeline({{1, 1}, {0.6f, 1.6f}, {1, 1}}, {{0, 0}, {14, 0}, {0, 0}}, impact, TRANSITION_IMMEDIATE),
      squashTimeline({{1, 1}, {0.85f, 1.3f}, {1, 1}}, {{0, 0}, {-10, 0}, {0, 0}}, {0.1f, 0.05f}, TRANSITION_IMMEDIATE),
      squashTimeline({{1, 1}, {0.85f, 1.3f}, {1, 1}}, {{0, 0}, {10, 0}, {0, 0}}, {0.1f, 0.05f}, TRANSITION_IMMEDIATE),
      squashTimeline({{1, 1}, {1.1f, 0.8f}}, {{0, 0}, {0, 6}}, {0.125f}, TRANSITION_HOLD),
      squashTimeline({{1.1f, 0.8f}, {1, 1}}, {{0, 6}, {0, 0}}, {0.125f}, TRANSITION_HOLD),
      squashTimeline({{1, 1}, {1.3f, 1.3f}, {0.1f, 0.1f}}, {}, {0.1f, 0.15f}, TRANSITION_IMMEDIATE),
      squashTimeline({{0.1f, 0.1f}, {1.15f, 1.15f}, {1, 1}}, {}, {0.2f, 0.2f}, TRANSITION_IMMEDIATE),
  };
  for (Timeline* timeline : made) {
    timeline->delegate = this;
    animation->addTimelineAt(timeline, animation->timelinesCount());
  }
}

void Chompel::resetIdleTimer() { idleTimer = 9.0f + static_cast<float>(QvF::Random::uniform(9)); }

void Chompel::playSound(int32_t id) const { ObjectSounds::play(id); }

bool Chompel::isPlaying(int32_t index) const { return animation && animation->isTimelinePlaying(index); }

// Resets the scale to positive, which also drops the mirroring; the last step of update puts it
// back. pendingAnimation is left as it was, so callers that want a follow-up, or none, set it
// after this call.
void Chompel::playAnimation(int32_t index) {
  if (!animation) return;
  animation->setScale(1.0f, 1.0f);
  animation->stopAllTimelines();
  animation->playTimeline(index);
}

void Chompel::playLandingThen(int32_t index, float amount) { playIdleAnimation(index, true, amount); }

// The unsquash has to start second, because playAnimation stops all timelines. Both then run
// together, one moving the parts and the other easing the whole picture back to its normal size.
void Chompel::playWithUnsquash(int32_t index) {
  playAnimation(index);
  if (animation) animation->playTimeline(generatedIndex(kUnsquash));
}

// With squashFirst the wanted timeline is only noted in pendingAnimation; timelineFinished starts
// it together with the unsquash when the landing squash ends. Without it the timeline starts at
// once, the note is cleared and amount has no effect.
void Chompel::playIdleAnimation(int32_t index, bool squashFirst, float amount) {
  if (!animation) return;
  animation->setScale(1.0f, 1.0f);
  animation->stopAllTimelines();
  if (squashFirst) {
    setLandingSquash(amount);
    animation->playTimeline(generatedIndex(kLandingSquash));
    pendingAnimation = index;
  } else {
    animation->playTimeline(index);
    pendingAnimation = -1;
  }
}

// Changes the end of the squash and the start of the unsquash together, so the picture does not
// jump where one hands over to the other. An amount of 0.1 makes both 1.1 wide and 0.9 high. The
// small position shift stays as it was built.
void Chompel::setLandingSquash(float a) {
  if (!animation) return;
  const KeyFrame squashed = KeyFrame::make(0.125f, keyFrameType(TRACK_SCALE), 1.0f + a, 1.0f - a);
  animation->getTimeline(generatedIndex(kLandingSquash))->setKeyFrame(squashed, 1);
  const KeyFrame start = KeyFrame::make(0.0f, keyFrameType(TRACK_SCALE, TRANSITION_HOLD), 1.0f + a, 1.0f - a);
  animation->getTimeline(generatedIndex(kUnsquash))->setKeyFrame(start, 0);
}

// Directions 0 and 1 squash sideways, 2 and 3 vertically; odd ones move the picture in the
// positive direction, even ones in the negative. Only the middle key frame changes, so it still
// starts and ends at rest. For direction 3 and s = 0.2, the scale is 1.15 by 0.85 and the shift 12
// down.
void Chompel::setImpactSquash(int32_t direction, float s) {
  if (!animation) return;
  const float k = 0.75f * s, d = 60.0f * s;
  const bool vertical = direction >= 2;
  Timeline* timeline = animation->getTimeline(generatedIndex(vertical ? kVerticalSquash : kHorizontalSquash));
  const float sign = (direction == 1 || direction == 3) ? 1.0f : -1.0f;
  timeline->setKeyFrame(KeyFrame::make(0.03f, keyFrameType(TRACK_SCALE), vertical ? 1 + k : 1 - k, vertical ? 1 - k : 1 + k), 1);
  timeline->setKeyFrame(KeyFrame::make(0.03f, keyFrameType(TRACK_POSITION), vertical ? 0 : sign * d, vertical ? sign * d : 0),
                        1);
}

// Cuts towards zero before wrapping, so the result is a whole degree from -180 to 179, with 0
// upright. Needs a body.
int32_t Chompel::rotationDegrees() const {
  const float degrees = std::trunc(PhysicsUnits::radiansToDegrees(body->GetAngle()));
  return static_cast<int32_t>(wrapDegrees(degrees, -180.0f, 180.0f));
}

Vector Chompel::getVelocity() const {
  const b2Vec2 v = body ? body->GetLinearVelocity() : b2Vec2(0, 0);
  return {v.x, v.y};
}

float Chompel::getScalar() const { return body ? body->GetAngularVelocity() : 0.0f; }

// Writes candyX only when a candy is found. With none it returns FLT_MAX, which update treats as
// far away, so a hero watching a candy that vanished calms down by the same path as when it moves
// off.
float Chompel::nearestCandyDistance(float& candyX) const {
  // The candies are the bodies of candy objects; an eaten one is a candy no more.
  float best = FLT_MAX;
  for (b2Body* other = world ? world->GetBodyList() : nullptr; other; other = other->GetNext()) {
    const auto* object = static_cast<const SingleBodyObject*>(Box2DCompat::getUserData(other));
    if (!object || object->kind != kCandy) continue;
    const float d = (other->GetPosition() - body->GetPosition()).Length() * PhysicsUnits::kPixelsPerMeter;
    if (d < best) {
      best = d;
      candyX = other->GetPosition().x * PhysicsUnits::kPixelsPerMeter;
    }
  }
  return best;
}

// The level has one outcome: once won or lost, the hero reports neither the other nor a second.
// A bitten candy decides it (the win is kept at the bite): what happens in the celebration after
// it never loses the level.
void Chompel::reportWon() {
  if (won || lost) return;
  // Set before the scene is told, so a call that comes back here from onLevelWon does nothing.
  won = true;
  scene->trace("frame " + std::to_string(scene->getFrameCounter()) + ": hero won");
  scene->onLevelWon();
}

void Chompel::reportLost() {
  if (won || lost || eating) return;
  lost = true;
  scene->trace("frame " + std::to_string(scene->getFrameCounter()) + ": hero lost");
  scene->onLevelLost();
}

// The order matters: the base update comes before the speed history is sampled, the reactions read
// those averages, and the mirroring is repaired last, after the steps that may have started an
// animation.
void Chompel::update(float dt) {
  // 1. A jump-like animation about to end lands with a squash.
  if (animation) {
    for (int32_t index : kJumpAnimations) {
      Timeline* timeline = animation->getTimeline(index);
      if (!timeline || timeline->state != TIMELINE_PLAYING) continue;
      // The squash is started beside the jump without stopping it, and once. When it ends,
      // pendingAnimation decides what plays next.
      if (timeline->time > timeline->length - kLandingLead && !isPlaying(generatedIndex(kLandingSquash))) {
        animation->playTimeline(generatedIndex(kLandingSquash));
      }
    }
  }
  // 2.
  SingleBodyObject::update(dt);
  speedHistory->update();
  // 3. - 4.
  if (state != kIdle) {
    resetIdleTimer();
  } else {
    idleTimer -= dt;
  }
  scareCooldown -= dt;
  eatingCountdown -= dt;
  // Wins after the delay even if another animation has replaced the eating one and its end is
  // never reported.
  if (!won && eating && eatingCountdown <= 0.0f) reportWon();
  // 5.
  float w5 = 0, w59 = 0;
  // The newest entry is at the back. The sums are always divided by 5 and 59, so a short history
  // counts as mostly dry: two wet entries alone give 0.4 for the short average.
  for (std::size_t i = 0; i < waterHistory.size(); ++i) {
    const std::size_t fromNewest = waterHistory.size() - 1 - i;
    if (fromNewest < 5) w5 += static_cast<float>(waterHistory[i]);
    if (fromNewest < 59) w59 += static_cast<float>(waterHistory[i]);
  }
  w5 /= 5.0f;
  w59 /= 59.0f;
  // 6.
  reportWaterMissions(dt);
  // 7. - 8.
  const int32_t rotation = rotationDegrees();
  float candyX = 0.0f;
  const float distance = nearestCandyDistance(candyX);
  // 9. Leaving the screen loses at once.
  if (!won && !lost && isOutOfScreen(kLeaveMargin)) {
    if (!Balloon::tiedTo(*scene, body).empty()) Missions::report(kMissionCarriedOffByBalloon, 1);
    reportLost();
    playSound(kSoundFlyAway + static_cast<int32_t>(QvF::Random::uniform(2)));
  }
  // 10. Turning to face the middle of the screen when at rest.
  if (state == kIdle && isPlaying(kAnimIdle) && lengthOf(speedHistory->average14()) < 0.2f &&
      std::fabs(speedHistory->scalarAverage14()) < 0.1f && std::abs(rotation) <= 19) {
    // The 50 pixel margin on both sides of the middle keeps a hero standing near it from turning
    // back and forth. mirrored itself changes when the turn animation ends.
    if (mirrored && x > halfScreenWidth() + 50.0f) {
      state = kTurningToUnmirrored;
      playAnimation(kAnimTurn);
    } else if (!mirrored && x < halfScreenWidth() - 50.0f) {
      state = kTurningToMirrored;
      playAnimation(kAnimTurn);
    }
  }
  // 11.
  struct Switch {
    int32_t from, to, animation;
  };
  // Pairs of states for a candy coming close and going away. A state missing from the matching
  // table, such as an eating or sad one, ignores the candy.
  static constexpr Switch kNear[] = {{kIdle, kCandyNear, kAnimCandyNear},
                                     {kHanging, kHangingCandyNear, kAnimHangingCandyNear},
                                     {kLanded, kLandedCandyNear, kAnimLandedCandyNear},
                                     {kSwimming, kSwimmingCandyNear, kAnimSwimmingCandyNear}};
  static constexpr Switch kFar[] = {{kCandyNear, kIdle, kAnimCandyAway},
                                    {kHangingCandyNear, kHanging, kAnimHangingCandyAway},
                                    {kLandedCandyNear, kLandedCandyGone, kAnimLandedCandyAway},
                                    {kSwimmingCandyNear, kSwimmingCandyGone, kAnimSwimmingCandyAway}};
  // Between the two distances nothing changes, so a candy hovering at one limit does not make the
  // hero switch back and forth. When it comes near, he also turns to its side.
  if (distance < kNearDistance || distance > kFarDistance) {
    const bool near = distance < kNearDistance;
    for (const Switch& s : near ? kNear : kFar) {
      if (state != s.from) continue;
      if (near) mirrored = candyX > x ? 1 : 0;
      state = s.to;
      playAnimation(s.animation);
      playSound(near ? kSoundCandyNear : kSoundCandyAway);
      break;
    }
  }
  // 12. Flying along its own axis.
  if (state == kIdle && body) {
    const Vector v = speedHistory->average5();
    const float a = PhysicsUnits::radiansToDegrees(std::atan2(v.y, v.x));
    // The angle between flight and body axis, taken modulo half a turn so that flying feet first
    // counts too: 179 becomes -1, and -180 becomes 0.
    float r = a - PhysicsUnits::radiansToDegrees(body->GetAngle());
    while (r > 170.0f) r -= 180.0f;
    while (r < -170.0f) r += 180.0f;
    // y grows downwards, so 10 to 170 degrees means falling. The path must lie within one degree
    // of the body's axis and differ from the last flight's by more than 15 degrees, which keeps
    // one straight fall from starting the animation again.
    if (std::fabs(a - lastFlightAngle) > 15.0f && a > 10.0f && a < 170.0f && lengthOf(v) > 0.5f && std::fabs(r) < 1.0f) {
      state = kFlying;
      lastFlightAngle = a;
      playAnimation((mirrored && v.x > 0) || (!mirrored && v.x < 0) ? kAnimFly2 : kAnimFly1);
      pendingAnimation = kAnimIdle;
    }
  }
  // 13. Rolling stops.
  if (state == kRolling) {
    float older = 0.0f;
    for (int i = 0; i < 30; ++i) older += speedHistory->scalarSample(i);
    // Both the short and the 30-sample average of the spin must be small, so a brief stop or a
    // change of direction does not end the roll.
    if (std::fabs(speedHistory->scalarAverage5()) < 0.1f && std::fabs(older / 30.0f) < 0.1f) {
      playLandingThen(kAnimIdle, 0.1f);
      state = kIdle;
    }
  }
  // 14. Falling steadily.
  if ((state == kIdle || state == kHappy) && speedHistory->isMovingSteadily()) {
    playLandingThen(kAnimStanding, 0.1f);
    // kLanded here means on the way down: updateByState returns to idle once postSolve has set
    // landed and the vertical speed has died away, so landed must be cleared.
    state = kLanded;
    playSound(kSoundFly);
    landed = false;
  }
  // 15.
  updateByState(dt);
  // Going in is judged by the last 5 entries and coming out by 59, so the hero reacts quickly to
  // water but does not leave swimming when he bobs at the surface. He stops at 23 wet entries of
  // 59, about 0.39, and not at 24, about 0.41.
  if ((state == kIdle || state == kLanded || state == kRolling) && w5 > 0.5f && scareCooldown < 0.0f) {
    playLandingThen(kAnimEnterWater, 0.1f);
    state = kEnteringWater;
  }
  if (state == kSwimming && w59 < 0.4f) {
    playLandingThen(kAnimIdle, 0.1f);
    state = kIdle;
  }
  // 16. Water rights the hero.
  if (w59 > 0.5f && body && body->GetType() == b2_dynamicBody) {
    // Turns the hero the shorter way to upright, harder the further he leans. At 90 degrees the
    // term is -1e-7 * 8100 = -0.00081, at 270 it is the same with a plus. Dividing by the inertia
    // gives the change of angular velocity for this update.
    const float a = wrapDegrees(PhysicsUnits::radiansToDegrees(body->GetAngle()), 0.0f, 360.0f);
    const float torque = a < 180.0f ? -1e-7f * a * a : 1e-7f * (360.0f - a) * (360.0f - a);
    const float inertia = body->GetInertia();
    if (inertia > 0.0f) body->SetAngularVelocity(body->GetAngularVelocity() + torque / inertia);
    body->SetAwake(true);
  }
  (void)rotation;
  // 17. In the rain, the win comes a while after the first bite at the latest.
  if (!won && rainArmed && scene->isPowerMode(LevelWorld::kPowerCandyRain)) {
    rainCountdown -= dt;
    if (rainCountdown <= 0.0f) reportWon();
  }
  // 18.
  if (animation && mirrored && animation->scaleX > 0.0f) animation->scaleX = -animation->scaleX;
}

void Chompel::reportWaterMissions(float dt) {
  if (!inWaterNow()) return;
  Missions::EventArgFloat time;
  time.value = dt;
  Missions::Manager::instance().processEvent(kMissionTimeInWater, time);
  const b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
  if (!fixture) return;
  const b2AABB& box = fixture->GetAABB(0);
  // Half the height of the first fixture's bounding box, converted to pixels because y is in
  // pixels. The mission counts when even the lower edge is past the bottom of the visible area.
  const float halfHeight = 0.5f * (box.upperBound.y - box.lowerBound.y) * PhysicsUnits::kPixelsPerMeter;
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  if (y + halfHeight > screen.designSize.y + screen.offset.y) Missions::report(kMissionBelowScreenInWater, 1);
}

void Chompel::updateByState(float) {
  const int32_t rotation = rotationDegrees();
  const float speed = body ? body->GetLinearVelocity().Length() : 0.0f;
  // Rest is judged on vertical speed alone, over a short and a longer average, so the top of a
  // bounce, where the speed is briefly zero, is not taken for standing.
  if (state == kLanded && landed && std::fabs(speedHistory->average5().y) < 0.2f &&
      std::fabs(speedHistory->average29().y) < 0.2f) {
    playLandingThen(kAnimIdle, isPlaying(kAnimBooJump) ? 0.2f : 0.1f);
    state = kIdle;
  }
  // Stricter than above, since the eating animation starts over here and a hero still bouncing
  // would show it in the air.
  if (state == kLandedEating && landed && std::fabs(speedHistory->average5().y) < 0.01f &&
      std::fabs(speedHistory->average59().y) < 0.1f) {
    playAnimation(kAnimEat);
    state = kEating;
  }
  if (state == kIdle) {
    // Moving, or leaning less than 60 degrees, leaves him on his feet. Lying still at 75 degrees
    // plays the right tilt, and at -75 the left one, whose end in timelineFinished pushes him up.
    if (speed >= 0.01f || (rotation > -60 && rotation < 60)) {
      if (isPlaying(kAnimIdle) && idleTimer < 0.0f) {
        const int32_t r = static_cast<int32_t>(QvF::Random::uniform(2));
        playIdleAnimation(kAnimIdleExtra1 + r, r == 0, 0.1f);
        playSound(kSoundIdle + r);
      }
    } else {
      playAnimation(generatedIndex(rotation < -60 ? kLeftTilt : kRightTilt));
      state = kLyingOnSide;
    }
  } else if (state == kEating && speed < 0.01f && (rotation < -60 || rotation > 60)) {
    playAnimation(generatedIndex(rotation < -60 ? kLeftTilt : kRightTilt));
    state = kLyingEating;
  }
}

// Each case is tested in one order of the pair: a candy comes as first with the hero second, a
// booka or fireball the other way round. Cases handled here return true.
bool Chompel::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (second == this && first->kind == kCandy) {
    eatCandy(static_cast<Candy*>(first));
    return true;
  }
  if (first == this && second->kind == kBooka && scareCooldown <= 0.0f) {
    auto* booka = static_cast<Booka*>(second);
    // The centre is passed on now because the jump away from it may come later, at the end of the
    // scared animation.
    scareByBooka(booka->getBody() ? booka->getBody()->GetWorldCenter() : b2Vec2(0.0f, 0.0f));
    booka->scare();
    if (!inWaterNow() && isFree()) acCreepyFlight.unlock();
    return true;
  }
  if (first == this && second->kind == kFireball) {
    const double now = QvF::Clock::now() * 1000.0;
    if (now - lastFireballSound > 2.0) {
      playSound(kSoundFireTouch);
      lastFireballSound = now;
    }
    return true;
  }
  return false;
}

// Ground contacts set landed, which updateByState waits for, and strong ones start a squash. The
// state decides which reaction is possible, so a squash already running is not restarted by the
// following contacts.
bool Chompel::postSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact,
                        const b2ContactImpulse* impulse) {
  if (second == this && first->kind == kGeneralPolygon && impulse) {
    landed = true;
    const float strength = impulse->normalImpulses[0];
    // Limits how far the picture is squashed, while the thresholds for idle and moving hits and
    // the sound volume use the full strength.
    const float s = std::min(strength, 0.5f);
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const b2Vec2 toPoint = manifold.points[0] - body->GetPosition();
    // The direction from the hero's centre to the contact: 90 is below and negative values are
    // above him, because y grows downwards.
    const float direction = PhysicsUnits::radiansToDegrees(std::atan2(toPoint.y, toPoint.x));
    if (first->getBody() && first->getBody()->GetType() != b2_staticBody) {
      if (state == kIdle && direction < 0.0f && strength > 0.06f) {
        playAnimation(kAnimHitOnHead);
        pendingAnimation = kAnimIdle;
        state = kHitOnHead;
        ObjectSounds::play(kSoundKick, strength / kKickVolumeImpulse);
      } else if ((state == kLanded || state == kRolling) && strength > 0.08f) {
        setImpactSquash(3, s);
        playAnimation(generatedIndex(kVerticalSquash));
        state = kSquashed;
        playSound(kSoundLanding);
      }
    } else {
      const int32_t rotation = rotationDegrees();
      // The contact's side as seen by the hero, whatever his rotation. Upright, a contact below
      // (90) gives 0, one to the right (0) gives 90, one above (-90) gives 180 and one to the left
      // (180) gives 270. These choose squash directions 3, 1, 2 and 0.
      const float c = wrapDegrees(static_cast<float>(rotation) + 90.0f - direction, 0.0f, 360.0f);
      if ((state == kLanded || state == kLandedCandyGone || state == kRolling || state == kFlying) && s > 0.2f) {
        state = kSquashed;
        playSound(kSoundLanding);
        if (c < 60.0f) {
          setImpactSquash(3, s);
          playAnimation(generatedIndex(kVerticalSquash));
        } else if ((c > 120.0f && c < 240.0f) || c > 300.0f) {
          setImpactSquash(c > 300.0f ? 3 : 2, s);
          playAnimation(generatedIndex(kVerticalSquash));
        } else {
          setImpactSquash(c < 180.0f ? 1 : 0, s);
          playAnimation(generatedIndex(kHorizontalSquash));
        }
      } else if (state == kIdle && std::abs(rotation) < 20 && strength > 0.1f) {
        setImpactSquash(3, 1.4f * s);
        playAnimation(generatedIndex(kVerticalSquash));
        state = kSquashed;
        // An impulse of 0.16 asks for half volume.
        ObjectSounds::play(kSoundKick, strength / kKickVolumeImpulse);
      }
    }
  }
  if (first == this && second->kind == kFrog) landed = true;
  return false;
}

// Tells whether an eating animation state is current. The eating flag differs: it is set at the
// first bite and stays set, even after the state has moved on.
bool Chompel::isEating() const {
  return state == kLandedEating || state == kEating || state == kLyingEating || state == kHangingEating ||
         state == kSwimmingEating;
}

// Samples the corners and edge middles of the body's polygons, shrunk to the teleport share, as
// they would lie at the target. A box of four corners is tested at eight points, and one blocked
// point is enough to refuse. Fixtures of other shapes are not sampled.
bool Chompel::canTeleportTo(b2Vec2 target) const {
  if (state == kSad || !body || !world) return false;
  const b2Vec2 shift = target - body->GetPosition();
  const b2Transform& transform = body->GetTransform();
  // Every fixture at a sampled point is asked, so a wall is found even where the box of a
  // collectable comes first.
  std::vector<b2Fixture*> found;
  auto blocked = [&](const b2Vec2& local) {
    // The transform turns the shrunken outline and places it where the body is now; shift then
    // carries it to the target.
    const b2Vec2 point = b2Mul(transform, kTeleportOutlineShare * local) + shift;
    found.clear();
    PhysicsUnits::getFixturesAt(found, world, point.x, point.y);
    for (const b2Fixture* fixture : found) {
      if (blocksTeleport(fixture, point)) return true;
    }
    return false;
  };
  for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
    if (fixture->GetType() != b2Shape::e_polygon) continue;
    const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
    for (int32_t i = 0; i < polygon->m_count; ++i) {
      const b2Vec2& vertex = polygon->m_vertices[i];
      const b2Vec2& next = polygon->m_vertices[(i + 1) % polygon->m_count];
      if (blocked(vertex) || blocked(0.5f * (vertex + next))) return false;
    }
  }
  return true;
}

// Frees the hero from thrower, helicopter and ropes before anything else, since they would tie the
// body to its old place. The move itself waits for the end of the shrink animation in
// timelineFinished.
void Chompel::teleportTo(b2Vec2 target) {
  if (holder) {
    holder->release(this, true);
    clearHolder();
  }
  if (carried && carrier) {
    if (auto* helicopter = dynamic_cast<Helicopter*>(carrier)) helicopter->releaseCarried(this);
  }
  if (body) scene->detachBodyFromRopes(body);
  teleportTarget = target;
  // Has to follow the releases: clearHolder sets a state and an animation of its own, which would
  // otherwise replace the teleport and leave the hero where he was.
  playAnimation(generatedIndex(kShrink));
  state = kTeleporting;
  scene->trace("frame " + std::to_string(scene->getFrameCounter()) + ": hero teleports");
}

void Chompel::eatCandy(Candy* candy) {
  // Cuts off a bite sound still playing, so quick bites in the rain do not pile up.
  ObjectSounds::stop(kSoundEat, 1);
  playSound(kSoundEat);
  Missions::report(kMissionBite, 1, static_cast<uint32_t>(candy->skinIndex));
  if (!inWaterNow() && isFree()) {
    acAir10.addSteps(1);
    Missions::report(kMissionBiteFree, 1);
  }
  // The thrower's joint goes after the step: this runs inside a contact callback.
  if (candy->holder) candy->holder->handOver(this);
  candy->beEaten(body->GetPosition().x, body->GetPosition().y);
  scene->onCandyEaten(candy);
  // The hero first plays the candy-away animation that suits where he is. The eating state tells
  // timelineFinished to go on with the matching eating animation instead of calming down, so the
  // state must be set here and not later.
  if (state == kLandedCandyNear) {
    state = kLandedEating;
    playAnimation(kAnimLandedCandyAway);
    pendingAnimation = -1;
  } else if (state == kSwimmingCandyNear) {
    state = kSwimmingEating;
    playAnimation(kAnimSwimmingCandyAway);
    pendingAnimation = -1;
  } else if (state == kHangingCandyNear) {
    state = kHangingEating;
    playAnimation(kAnimHangingCandyAway);
    pendingAnimation = -1;
  } else {
    state = kEating;
    playAnimation(kAnimCandyAway);
    // On the ground the eating animation follows the landing squash at the end of the candy-away
    // animation, which is why it is left in pendingAnimation.
    pendingAnimation = kAnimEat;
  }
  // Restarts at each bite. update reports the win when it runs out, and eating keeps reportLost
  // from answering in the meantime.
  eatingCountdown = kEatingDelay;
  eating = true;
  scene->removeReplayTouches();
  scene->trace("frame " + std::to_string(scene->getFrameCounter()) + ": hero bites the candy");
  if (scene->isPowerMode(LevelWorld::kPowerCandyRain)) rainArmed = true;
  showEatingRays(*scene, x, y, LevelWorld::kBackLayer);
}

void Chompel::showEatingRays(LevelWorld& scene, float atX, float atY, int32_t layer) {
  BaseElement* effect = ElementFiles::tree(kParticlesResource, 1);
  if (!effect) return;
  effect->setAnchors(CENTER, CENTER);
  // Appends an action on the effect to the end of its timeline. The length is worked out again
  // because of the added key frame, and before the timeline is played.
  if (Timeline* timeline = effect->getTimeline(0)) {
    KeyFrame hide;
    KeyFrame::makeSimpleAction(hide, effect, 2, 0.0f, 0.0f, 0.0f);
    timeline->addKeyFrame(hide);
    timeline->calculateLength();
  }
  effect->playTimeline(0);
  ChompelEatingRays* rays = ChompelEatingRays::createAround(effect);
  rays->setAnchors(CENTER, CENTER);
  rays->setPosition(atX, atY);
  scene.addToLayer(rays, 1, layer);
  rays->startSystemWithParticles(ChompelEatingRays::randomCount());
}

// Does not report the loss itself: timelineFinished does when the sad animation ends. A second
// call while already sad does nothing, so the animation is not restarted.
void Chompel::becomeSad() {
  // Rain candies come and go: losing one is no loss.
  if (state == kSad || scene->isPowerMode(LevelWorld::kPowerCandyRain)) return;
  playSound(kSoundSad);
  if (inHangingStates(state)) {
    playAnimation(kAnimHangingSad);
  } else {
    playLandingThen(inWaterStates(state) ? kAnimSwimmingSad : kAnimSad, 0.1f);
  }
  state = kSad;
  scene->trace("frame " + std::to_string(scene->getFrameCounter()) + ": hero is sad");
}

// The count goes up in every state, but only an idle or hanging hero shows it. So a star picked up
// while he is busy still raises the next reaction: with one seen unnoticed, the following one gets
// the second animation.
void Chompel::onCollectiblePicked() {
  starsSeen += 1;
  if (state == kHanging) {
    playSound(kSoundHappyStar + static_cast<int32_t>(QvF::Random::uniform(3)));
    playAnimation(kAnimHangingHappy);
    state = kHangingHappy;
  } else if (state == kIdle) {
    state = kHappy;
    if (starsSeen == 2) {
      playLandingThen(kAnimHappy2, 0.1f);
      playSound(kSoundHappyStar + 1);
    } else if (starsSeen >= 3) {
      playAnimation(kAnimHappy3);
      playSound(kSoundHappyStar + 2);
    } else {
      playLandingThen(kAnimHappy1, 0.1f);
      playSound(kSoundHappyStar);
    }
  }
}

void Chompel::scareByBooka(b2Vec2 bookaCentre) {
  bookaPosition = bookaCentre;
  scene->trace("frame " + std::to_string(scene->getFrameCounter()) + ": hero is scared by a booka");
  if (state == kSad) {
    playSound(kSoundFear);
    return;
  }
  // An eating hero jumps at once, because the scared state would lose the eating one. Otherwise
  // the scared animation plays first and booJump runs at its end.
  if (isEating()) {
    booJump();
    playSound(kSoundFear);
    return;
  }
  scareCooldown = kScareCooldown;
  // A held hero keeps his state, so booJump can return him to the held animation.
  if (state != kHeld) state = kScared;
  playAnimation(kAnimScared);
  playSound(kSoundFear);
}

void Chompel::booJump() {
  if (isEating()) {
    state = kLandedEating;
    playAnimation(kAnimLandedEat);
  } else if (state == kHeld) {
    playAnimation(kAnimHeld);
  } else {
    state = kLanded;
    playAnimation(kAnimBooJump);
  }
  // Clears any follow-up from before the scare, and landed, so that he settles only after touching
  // ground again.
  pendingAnimation = -1;
  landed = false;
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"chompel_design"_qs);
  const float angle = Attributes::number(design, U"boo_jump_angle");
  const float power = Attributes::number(design, U"boo_jump_power");
  if (!body) return;
  // Away from the booka: up and to the side it is not on.
  float theta = 90.0f - angle;
  // Rotates an upward push by 90 - angle, to the right if the booka is on the left and to the left
  // otherwise. An angle of 60 therefore leans the jump 30 degrees from the vertical.
  if (bookaPosition.x < body->GetWorldCenter().x) {
    mirrored = 0;
  } else {
    mirrored = 1;
    theta = -theta;
  }
  if (animation) animation->scaleX = std::fabs(animation->scaleX) * (mirrored ? -1.0f : 1.0f);
  // Earlier movement is dropped first, so the jump depends on the design's angle and power and not
  // on the speed at the scare.
  body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  scene->trace("frame " + std::to_string(scene->getFrameCounter()) + ": hero jumps away from the booka to the " +
               (mirrored ? "left" : "right"));
  if (body->GetType() != b2_dynamicBody) return;
  const Vector push = PhysicsUnits::rotatePoint(0.0f, -0.3f * power, PhysicsUnits::degreesToRadians(theta));
  body->ApplyLinearImpulse(PhysicsUnits::toB2(push), body->GetWorldCenter(), true);
}

// The second half of the state machine: most animations started elsewhere end here, and the state
// tells apart the uses of one animation. Timelines not belonging to animation are ignored. Without
// a follow-up here the state would stay where it is.
void Chompel::timelineFinished(Timeline* timeline) {
  if (!animation) return;
  const int32_t index = animation->getTimelineIndex(timeline);
  if (index < 0) return;
  const int32_t landing = generatedIndex(kLandingSquash);
  // pendingAnimation is cleared before the next timeline starts, so a later squash does not play
  // it again. The next one starts without stopping the others, together with the unsquash that
  // undoes the squash.
  if (index == landing && pendingAnimation >= 0) {
    const int32_t next = pendingAnimation;
    pendingAnimation = -1;
    animation->playTimeline(next);
    animation->playTimeline(generatedIndex(kUnsquash));
    return;
  }
  switch (index) {
    case kAnimEat:
    case kAnimLandedEat:
    case kAnimHangingEat:
    case kAnimSwimmingEat:
      // In the rain the hero goes on eating; each bite restarts the delay.
      if (scene->isPowerMode(LevelWorld::kPowerCandyRain)) {
        playAnimation(kAnimIdle);
      } else if (!won) {
        reportWon();
      }
      return;
    case kAnimScared:
      booJump();
      return;
    case kAnimBooJump:
      playAnimation(state == kHeld ? kAnimHeld : kAnimStanding);
      return;
    case kAnimCandyAway:
      // In a bite the landing squash of its last moments hands on to the eating animation.
      if (state == kEating || state == kLyingEating) return;
      // Faces the middle of the screen again after having looked at the candy; within 50 pixels of
      // it the direction stays.
      if (x < halfScreenWidth() - 50.0f) mirrored = 1;
      if (x > halfScreenWidth() + 50.0f) mirrored = 0;
      playWithUnsquash(kAnimSettle);
      pendingAnimation = kAnimIdle;
      state = kCandyGone;
      return;
    case kAnimSettle:
      state = kIdle;
      playAnimation(kAnimIdle);
      return;
    case kAnimHangingCandyAway:
      if (state == kHangingEating) {
        playAnimation(kAnimHangingEat);
      } else {
        playAnimation(kAnimHangingCandyGone);
        state = kHangingCandyGone;
      }
      return;
    case kAnimSwimmingCandyAway:
      if (state == kSwimmingEating) {
        playWithUnsquash(kAnimSwimmingEat);
      } else {
        playWithUnsquash(kAnimSwimming);
        state = kSwimming;
      }
      return;
    case kAnimLandedCandyAway:
      if (state == kLandedEating) {
        playWithUnsquash(kAnimLandedEat);
      } else {
        playWithUnsquash(kAnimStanding);
        state = kLanded;
        // A fresh ground contact is needed before updateByState lets him go idle.
        landed = false;
      }
      return;
    case kAnimCaught:
    case kAnimHangingCandyGone:
    case kAnimHangingHappy:
      playAnimation(kAnimHanging);
      state = kHanging;
      return;
    case kAnimGettingUp:
      if (state == kLyingOnSide) {
        playWithUnsquash(kAnimIdle);
        state = kIdle;
      } else if (state == kLyingEating) {
        playAnimation(kAnimIdle);
        state = kIdle;
      }
      return;
    case kAnimHappy1:
    case kAnimHappy2:
      playWithUnsquash(kAnimIdle);
      state = kIdle;
      return;
    case kAnimHappy3:
      playAnimation(kAnimIdle);
      state = kIdle;
      return;
    case kAnimTurn:
      // The turn is drawn in the old direction and the picture flips at its end, together with the
      // return to idle.
      mirrored = state == kTurningToMirrored ? 1 : 0;
      state = kIdle;
      playAnimation(kAnimIdle);
      return;
    case kAnimGreeting:
      if (state == kIdle) playAnimation(kAnimIdle);
      return;
    case kAnimIdleExtra1:
    case kAnimIdleExtra2:
      if (state == kIdle) {
        playWithUnsquash(kAnimIdle);
        resetIdleTimer();
      }
      return;
    case kAnimHitOnHead:
      state = kIdle;
      playAnimation(kAnimIdle);
      return;
    case kAnimSad:
    case kAnimHangingSad:
    case kAnimSwimmingSad:
      // The level is lost here, at the end of the sad animation. If something has changed the
      // state in between, no loss is reported.
      if (state == kSad && !lost) reportLost();
      return;
    default:
      break;
  }
  if (index == generatedIndex(kVerticalSquash) || index == generatedIndex(kHorizontalSquash)) {
    // After an impact the hero rolls on if he still both spins and moves; a spin on the spot or a
    // slide without turning ends in idle.
    if (std::fabs(speedHistory->scalarAverage5()) > 1.0f && lengthOf(speedHistory->average5()) > 0.5f) {
      playAnimation(kAnimRolling);
      state = kRolling;
      playSound(kSoundRolls + static_cast<int32_t>(QvF::Random::uniform(3)));
    } else {
      playAnimation(kAnimIdle);
      state = kIdle;
    }
    return;
  }
  if (index == generatedIndex(kShrink) && state == kTeleporting) {
    if (body) {
      // The hero is invisible small at this moment, so the jump in position does not show. Box2D
      // refuses a new transform while the world is stepping, so this must not be reached from a
      // contact callback. followBody brings the picture along before it grows.
      body->SetTransform(teleportTarget, 0.0f);
      body->SetLinearVelocity(kTeleportArrivalVelocity);
      body->SetAngularVelocity(0.0f);
      body->SetAwake(true);
      followBody();
    }
    playAnimation(generatedIndex(kGrow));
    scene->trace("frame " + std::to_string(scene->getFrameCounter()) + ": hero arrives at " +
                 LevelWorld::tracePoint(teleportTarget.x * PhysicsUnits::kPixelsPerMeter,
                                                      teleportTarget.y * PhysicsUnits::kPixelsPerMeter));
    return;
  }
  if (index == generatedIndex(kGrow) && state == kTeleporting) {
    playAnimation(kAnimIdle);
    state = kIdle;
    return;
  }
  const bool leftTilt = index == generatedIndex(kLeftTilt);
  if (leftTilt || index == generatedIndex(kRightTilt)) {
    if (state == kLyingOnSide) playAnimation(kAnimGettingUp);
    if (body && body->GetType() == b2_dynamicBody) {
      const int32_t rotation = rotationDegrees();
      // Turns him back towards upright, harder when he lies further over: at -130 degrees the spin
      // is 0.014, at 75 it is -0.008. The upward push lifts him so that he has room to turn.
      const float spin = leftTilt ? (rotation < -110 ? 0.014f : 0.008f) : (rotation < 111 ? -0.008f : -0.014f);
      body->ApplyLinearImpulse(b2Vec2(0.0f, -0.19f), body->GetWorldCenter(), true);
      body->ApplyAngularImpulse(spin, true);
    }
    return;
  }
  // Endings not handled above. The range test for the look animations needs their indices to stay
  // consecutive from kAnimLookUp to kAnimLookLeft.
  if (state == kFlying) {
    state = kIdle;
  } else if (state == kEnteringWater && index == kAnimEnterWater) {
    playAnimation(kAnimSwimming);
    state = kSwimming;
  } else if (state == kHeld) {
    playAnimation(kAnimIdle);
  } else if (state == kIdle && index >= kAnimLookUp && index <= kAnimLookLeft) {
    playAnimation(kAnimIdle);
  }
}

// Eating and sadness outlast being lifted: the hero changes to the hanging form of the animation,
// so the win or loss that its end reports still comes.
void Chompel::onHelicopterAttached(BaseElement* helicopter) {
  HelicopterDelegate::onHelicopterAttached(helicopter);
  if (isEating()) {
    state = kHangingEating;
    playAnimation(kAnimHangingEat);
  } else if (state == kSad) {
    playAnimation(kAnimHangingSad);
  } else {
    state = kHanging;
    playAnimation(kAnimCaught);
  }
  pendingAnimation = -1;
}

void Chompel::onHelicopterDetached() {
  HelicopterDelegate::onHelicopterDetached();
  if (isEating()) {
    playAnimation(kAnimLandedEat);
    state = kLandedEating;
  } else if (state == kSad) {
    playLandingThen(kAnimSad, 0.1f);
  } else {
    playLandingThen(kAnimStanding, 0.1f);
    state = kLanded;
  }
  // He is now falling, so an earlier ground contact must not count as landing.
  landed = false;
  playSound(kSoundFly);
}

void Chompel::setHolder(Thrower* thrower) {
  SingleBodyObject::setHolder(thrower);
  // A hero who is eating or sad is held without entering kHeld, so the animation that decides the
  // level can finish.
  if (isEating() || state == kSad) return;
  playAnimation(kAnimHeld);
  state = kHeld;
}

void Chompel::clearHolder() {
  SingleBodyObject::clearHolder();
  if (isEating()) {
    state = kLandedEating;
    playAnimation(kAnimLandedEat);
  } else if (state != kSad) {
    state = kLanded;
    playAnimation(kAnimStanding);
  }
  landed = false;
  playSound(kSoundFly);
}

// Adds a wet entry, onLeaveWater a dry one. The list is cut to 60, enough for the 59 that update
// averages.
void Chompel::onEnterWater() {
  waterHistory.push_back(1);
  if (waterHistory.size() > 60) waterHistory.pop_front();
  SingleBodyObject::onEnterWater();
  // Tested before the flag is set, so the mission is reported for the first time in water and not
  // again.
  if (!everInWater) Missions::report(kMissionFirstInWater, 1);
  everInWater = true;
}

void Chompel::onLeaveWater() {
  waterHistory.push_back(0);
  if (waterHistory.size() > 60) waterHistory.pop_front();
  SingleBodyObject::onLeaveWater();
}

// Puts on a hat as soon as its product becomes active, without going through the priority order of
// kHatKeys. Other products and other state changes leave the hat alone.
void Chompel::purchaseStateChanged(const QvString* key, int32_t productState) {
  if (productState != PurchaseHelper::kActive || !key) return;
  for (const char* hat : kHatKeys) {
    if (makeProductId(QvString::createWithStdString(hat))->isEqualToString(key)) {
      setHat(QvString::createWithStdString(hat));
      return;
    }
  }
}

void Chompel::findHatHolders(BaseElement* tree, BaseElement* holders[4]) {
  static const char32_t* const kHolderNames[4] = {U"hat_front", U"hat_back", U"hat_front_2", U"hat_back_2"};
  for (int i = 0; i < 4; ++i) {
    holders[i] = tree ? tree->getChildWithName(QvString::createWithUtf32(kHolderNames[i], -1)) : nullptr;
    // draw makes the holders themselves transparent. Without this their zero alpha would pass to
    // the hat pieces and hide them too.
    if (holders[i]) holders[i]->passColorToChildren = false;
  }
}

void Chompel::setHat(const QvString* key) {
  // The temporary string lives until the call returns, so dressHatHolders may read the pointer but
  // must not keep it.
  dressHatHolders(hatHolders, key ? key->toStdString().c_str() : nullptr);
}

// Empties the holders first, so a new hat replaces the old one. A null key or one not in the
// table, such as hat1, stops there and leaves them empty.
void Chompel::dressHatHolders(BaseElement* const holders[4], const char* hatKey) {
  struct Piece {
    int32_t quad, reference;  // reference -1: the image is centred on its holder
  };
  struct Hat {
    const char* key;
    Piece pieces[4];  // hat_front, hat_back, hat_front_2, hat_back_2; quad -1: none
  };
  static constexpr Hat kHats[] = {
      {"hat2", {{54, -1}, {55, -1}, {56, -1}, {57, -1}}},
      {"hat3", {{63, 54}, {65, 55}, {62, 56}, {64, 57}}},
      {"hat4", {{61, 54}, {-1, 0}, {60, 56}, {-1, 0}}},
      {"hat5", {{59, 54}, {-1, 0}, {58, 56}, {-1, 0}}},
      {"hatred", {{71, 54}, {-1, 0}, {70, 55}, {-1, 0}}},
      {"hat6", {{67, 54}, {-1, 0}, {66, 56}, {-1, 0}}},
      {"hat7", {{69, 54}, {-1, 0}, {68, 56}, {-1, 0}}},
  };
  for (int i = 0; i < 4; ++i) {
    if (holders[i]) holders[i]->removeAllChildren();
  }
  if (!hatKey) return;
  for (const Hat& hat : kHats) {
    if (std::string_view(hatKey) != hat.key) continue;
    for (int i = 0; i < 4; ++i) {
      const Piece& piece = hat.pieces[i];
      if (piece.quad < 0 || !holders[i]) continue;
      Image* image = Image::createWithResIDQuad(makeImageId(kHeroImage, piece.quad));
      image->setAnchors(CENTER, CENTER);
      if (piece.reference >= 0) {
        // Pieces other than those of hat2 are placed relative to a hat2 piece, by the distance
        // between the two quad centres. The front of hat3 is quad 63 set off from quad 54, which
        // itself sits centred on the holder.
        const Vector offset = ElementFiles::quadCentre(kHeroImage, piece.quad) -
                              ElementFiles::quadCentre(kHeroImage, piece.reference);
        image->setPosition(offset.x, offset.y);
      }
      holders[i]->addChild(image);
    }
    return;
  }
}

void Chompel::draw() {
  for (BaseElement* holder : hatHolders) {
    // Repeated before each drawing, so a colour given to a holder in the meantime does not show.
    if (holder) holder->color = RGBAColor{1.0f, 1.0f, 1.0f, 0.0f};
  }
  SingleBodyObject::draw();
}

void Chompel::sayHelloIfCan() {
  Timeline* greeting = Timeline::createWithMaxKeyFrames(2);
  greeting->loopCount = 0;
  greeting->addKeyFrame(KeyFrame::makeCallback(0.0f, TRANSITION_IMMEDIATE, nullptr, nullptr));
  greeting->addKeyFrame(KeyFrame::makeCallback(0.5f, TRANSITION_LINEAR, nullptr, [this](float) {
    // Half a second has passed since the request, and a hero who has become busy keeps his current
    // animation. The salute sound follows 0.25 after the greeting starts.
    if (state != kIdle) return;
    playSoundWithDelay(kSoundSalute, 0.25f);
    playAnimation(kAnimGreeting);
    pendingAnimation = -1;
  }));
  addTimelineAndPlay(greeting);
}

void Chompel::playSoundWithDelay(int32_t soundId, float delay) {
  Timeline* later = Timeline::createWithMaxKeyFrames(2);
  later->loopCount = 0;
  later->addKeyFrame(KeyFrame::makeCallback(0.0f, TRANSITION_IMMEDIATE, nullptr, nullptr));
  later->addKeyFrame(KeyFrame::makeCallback(delay, TRANSITION_LINEAR, nullptr, [soundId](float) {
    ObjectSounds::play(soundId);
  }));
  addTimelineAndPlay(later);
}

// Returns false even when the hero reacts, so the result does not show whether he was hit. The
// distance is compared squared: a touch 30 across and 39 down gives 2421, inside the 2500 limit.
bool Chompel::onTouchDown(float touchX, float touchY, int32_t) {
  if (state != kIdle || scene->isPowerMode(LevelWorld::kPowerBalloons)) return false;
  const float dx = touchX - x, dy = touchY - y;
  if (dx * dx + dy * dy < 50.0f * 50.0f) {
    const int32_t r = static_cast<int32_t>(QvF::Random::uniform(2));
    playIdleAnimation(kAnimIdleExtra1 + r, r == 0, 0.1f);
    playSound(kSoundIdle + r);
  }
  return false;
}

bool Chompel::onTouchUp(float touchX, float touchY, int32_t) {
  if (state != kIdle || !isPlaying(kAnimIdle)) return false;
  const float roll = static_cast<float>(QvF::Random::next32()) / 4294967296.0f;
  // About four in ten touches get a look.
  if (roll > 0.4f) return false;
  // The direction of the touch from the hero's own up, clockwise: above is 0, right 90, below 180
  // and left 270. Mirroring flips the picture, so the angle is flipped too, and a touch on the
  // right becomes 270 and uses the left look.
  float a = PhysicsUnits::radiansToDegrees(std::atan2(touchY - y, touchX - x)) - rotation + 90.0f;
  a = wrapDegrees(a, 0.0f, 360.0f);
  if (mirrored) a = 360.0f - a;
  // The sectors are 60 degrees wide with gaps between them, so a diagonal touch at 45 degrees
  // matches none and starts no look, though it still resets the idle timer.
  int32_t look = -1;
  if (a < 30.0f || a > 330.0f) look = kAnimLookUp;
  if (a > 60.0f && a < 120.0f) look = kAnimLookUp + 2;
  if (a > 150.0f && a < 210.0f) look = kAnimLookUp + 1;
  if (a > 240.0f && a < 300.0f) look = kAnimLookLeft;
  if (look >= 0) {
    playAnimation(look);
    pendingAnimation = -1;
  }
  resetIdleTimer();
  return false;
}

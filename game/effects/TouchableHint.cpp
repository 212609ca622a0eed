/*
 * Shows the player where to tap or swipe and judges the touches made there. The base hint keeps a
 * circular hit test and turns touch events into result codes according to its action. The firefly
 * variant picks a timeline for that action and chains further ones as they finish, with a particle
 * burst after each swipe pass. The finger variant holds its animation still until a delay has run
 * out. Both variants run the base initWith first, as it sets the action and the placement.
 */
#include "game/effects/TouchableHint.h"

#include <cmath>
#include <string>

#include "game/effects/InPlayParticles.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr uint8_t kAdditiveBlend = 3;  // ONE, ONE
constexpr float kDegreesPerRadian = 180.0f / 3.14159265f;

// A copy of the element file, whole or kept to the timelines, centred; an empty animation when
// the file is not loaded.
FlashAnimation* centredAnimation(int32_t resource, const std::vector<int32_t>& timelines) {
  // An empty list loads the whole element. The cast also gives null for an element of another
  // type, and the fallback below means callers need no null check.
  FlashAnimation* animation = timelines.empty() ? dynamic_cast<FlashAnimation*>(createElementFromResource(resource, 1))
                                                : createFilteredElement(resource, true, timelines);
  if (!animation) animation = FlashAnimation::create();
  animation->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return animation;
}

void makeAdditive(BaseElement* tree, const char32_t* part) {
  // A part missing from the tree is skipped silently.
  if (BaseElement* found = tree->getChildWithName(QvString::createWithUtf32(part, -1))) found->blendMode = kAdditiveBlend;
}

}  // namespace

TouchableHint* TouchableHint::create() { return qvAutorelease(new TouchableHint()); }

TouchableHint* TouchableHint::initWith(float radius, float px, float py, Action hintAction) {
  // Reads x and y at the time of the call, so a hint that has moved is tested where it now stands.
  // A touch exactly on the radius counts as a miss.
  hitTest = [this, radius](float tx, float ty) { return std::hypot(tx - x, ty - y) < radius; };
  action = hintAction;
  passedThrough = false;
  CircleElement::init();
  segments = 32;
  filled = false;
  width = 0;
  height = 0;
  setAnchors(CENTER, CENTER);
  setPosition(px, py);
  color = action == kSwipeThrough ? RGBAColor{1, 0, 0, 1} : RGBAColor{0, 0, 1, 1};
  // Keeps the red or blue of the circle from tinting the animations added as children.
  passColorToChildren = false;
  return this;
}

int32_t TouchableHint::onTouchDown(float tx, float ty) {
  // Set for every action and even on a miss, because onTouchUp needs it to tell a failed attempt
  // from a touch that never began here.
  pressed = true;
  if (action != kTap) return kNone;
  return hitTest(tx, ty) ? kSuccessDown : kNone;
}

int32_t TouchableHint::onTouchMove(float tx, float ty) {
  if (action != kSwipeThrough) return kNone;
  // A swipe succeeds on leaving the circle: moves inside only set the mark, and the first move
  // outside after that reports success.
  if (hitTest(tx, ty)) {
    passedThrough = true;
    return kNone;
  }
  return passedThrough ? kSuccessMove : kNone;
}

int32_t TouchableHint::onTouchUp(float tx, float ty) {
  // Remembered before it is cleared, since the failure result depends on it. A swipe that has
  // crossed the circle succeeds even when the finger lifts outside.
  const bool wasPressed = pressed;
  pressed = false;
  if (action == kPassive) return kNone;
  const bool hit = hitTest(tx, ty);
  if (hit || (action == kSwipeThrough && passedThrough)) return kSuccessUp;
  return wasPressed ? kFailureUp : kNone;
}

FireflyTouchableHint* FireflyTouchableHint::create() { return qvAutorelease(new FireflyTouchableHint()); }

FireflyTouchableHint* FireflyTouchableHint::initWith(float radius, float px, float py, float hintAngle,
                                                     Action hintAction) {
  TouchableHint::initWith(radius, px, py, hintAction);
  createFirefly(hintAngle);
  return this;
}

void FireflyTouchableHint::createFirefly(float angle) {
  firefly = centredAnimation(kElements, {});
  for (const char32_t* part : {U"add_glow", U"fx_spiral", U"star_glow", U"hint_glow"}) makeAdditive(firefly, part);
  for (int32_t i = 1; i <= 11; ++i) {
    // Pads the number to two digits, giving sparkle_01 to sparkle_11.
    const std::string name = (i < 10 ? "sparkle_0" : "sparkle_") + std::to_string(i);
    if (BaseElement* found = firefly->getChildWithName(QvString::createWithStdString(name))) found->blendMode = kAdditiveBlend;
  }
  firefly->setTimelinesDelegate(this);
  addChild(firefly);

  FlashAnimation* glow = centredAnimation(kElements, {});
  makeAdditive(glow, U"add_glow");
  glow->setTimelineLoopTypeRecursively(kHover, LOOP_REPLAY);
  // The glow hangs inside the firefly and moves with it, but must keep hovering when the firefly
  // switches timelines.
  glow->ignoreParentTimelineCommands = true;
  if (BaseElement* container = firefly->getChildWithName(U"_container"_qs)) container->addChild(glow);
  glow->playTimeline(kHover);

  if (action == kPassive) {
    firefly->playTimeline(kPassiveHover);
  } else if (action == kSwipeThrough) {
    // The angle comes in radians; 0 becomes a rotation of 90 degrees.
    firefly->rotation = angle * kDegreesPerRadian + 90;
    firefly->playTimeline(kSwipePass);
  } else {
    firefly->playTimeline(kTapApproach);
  }
  // Its burst waits for the first finished pass.
  particles = HintParticles::createAt(0, 0);
  particles->startSystemWithParticles(0);
  particles->stopSystem();
  particles->setAnchors(CENTER, CENTER);
  addChild(particles);
}

// The tap approach plays once and hands over to a looping timeline. The swipe pass is restarted by
// hand instead, so that each end arrives here and can set off a burst. Other timelines need no
// follow-up.
void FireflyTouchableHint::timelineFinished(Timeline* timeline) {
  const int32_t index = firefly->getTimelineIndex(timeline);
  if (index == kTapApproach) {
    firefly->setTimelineLoopTypeRecursively(kTapLoop, LOOP_REPLAY);
    firefly->playTimeline(kTapLoop);
  } else if (index == kSwipePass) {
    firefly->playTimeline(kSwipePass);
    particles->startSystemWithParticles(kPassBurst);
  }
}

FingerTouchableHint* FingerTouchableHint::create() { return qvAutorelease(new FingerTouchableHint()); }

TouchableHint* FingerTouchableHint::initWith(float radius, float px, float py, Action hintAction) {
  TouchableHint::initWith(radius, px, py, hintAction);
  finger = centredAnimation(kElements, {0});
  finger->setTimelineLoopTypeRecursively(0, LOOP_REPLAY);
  finger->playTimeline(0);
  // Playing and then stopping selects the timeline without letting it run; update plays it again
  // after the delay.
  finger->stopAllTimelines();
  addChild(finger);
  startDelay = kStartDelay;
  return this;
}

void FingerTouchableHint::update(float dt) {
  TouchableHint::update(dt);
  // The marker value is compared exactly, so it is assigned and not counted down to. Without this
  // return the timeline would restart on every later frame.
  if (startDelay == kStarted) return;
  startDelay -= dt;
  if (startDelay >= 0) return;
  finger->playTimeline(0);
  startDelay = kStarted;
}

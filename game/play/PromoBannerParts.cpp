/*
 * Runs the two moving parts of the promo banner: the hook that gets pulled and the butterfly that
 * perches on it. A touch near the hook creates a dragger body tied to the hook's body by a spring;
 * moves shift the dragger, the physics drags the hook after it, and release destroys the dragger
 * and reports a press to the delegate. The butterfly reads the hook's position on each update
 * while perched, and finished timelines carry it from landing through settling to perching.
 */
#include "game/play/PromoBannerParts.h"

#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/play/PromoBanner.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

namespace {

using PhysicsUnits::kPixelsPerMeter;

constexpr int32_t kButterflyFile = 14;
// Where the butterfly's "marker" sits from the hook's centre.
constexpr float kMarkerX = -20, kMarkerY = -90;

// The cast holds because the one joint attached to a dragger is the distance joint made in
// onTouchDown. Null without a dragger or a joint.
b2DistanceJoint* dragJoint(b2Body* dragger) {
  b2JointEdge* edge = dragger ? dragger->GetJointList() : nullptr;
  return edge ? static_cast<b2DistanceJoint*>(edge->joint) : nullptr;
}

}  // namespace

// ---- HookButton ----

HookButton* HookButton::create() { return qvAutorelease(new HookButton()); }

// Takes the position in pixels and hands it to the body builder in metres. Null if the base class,
// the design or the body fails.
HookButton* HookButton::initWithWorld(b2World* physics, float px, float py, int32_t id, ButtonDelegate* delegate) {
  if (!SingleBodyObject::initWithWorld(physics, px, py)) return nullptr;
  QvDictionary* design = MasterGameDesign::instance().getObjectDesign(U"hook_menu"_qs);
  if (!design) return nullptr;
  design->setObjectForKey(U"true"_qs, U"normalizeShape"_qs);
  b2Body* built = BodyBuilder::createBodyAt(physics, design, px / kPixelsPerMeter, py / kPixelsPerMeter);
  if (!built) return nullptr;
  setBody(built);
  Image* picture = Image::createWithResIDQuad(makeImageId(PromoBanner::kAtlas, 0));
  picture->setAnchors(CENTER, CENTER);
  setView(picture);
  buttonId = id;
  buttonDelegate = delegate;
  // The banner hands the hook its touches before anything else sees them.
  setTouchMode(kTouchable, false);
  return this;
}

// The dragger goes first, while the world pointer needed to destroy it is still held.
void HookButton::dealloc() {
  dropDragger();
  SingleBodyObject::dealloc();
}

void HookButton::dropDragger() {
  if (!dragger) return;
  if (world) world->DestroyBody(dragger);  // its joint goes with it
  dragger = nullptr;
}

// True only when a drag starts; a second touch during a drag is refused.
bool HookButton::onTouchDown(float touchX, float touchY, int32_t) {
  if (!body || dragger) return false;
  const b2Vec2 at = body->GetPosition();
  const float dx = at.x * kPixelsPerMeter - touchX, dy = at.y * kPixelsPerMeter - touchY;
  if (dx * dx + dy * dy > kGrabRadius * kGrabRadius) return false;
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"hook_dragger"_qs);
  if (!design) return false;
  dragger = BodyBuilder::createBodyAt(world, design, touchX / kPixelsPerMeter, touchY / kPixelsPerMeter);
  if (!dragger) return false;
  Box2DCompat::DistanceJointDef spring;
  spring.bodyA = dragger;
  spring.bodyB = body;
  // With zero rest length the spring pulls the hook right up to the finger.
  spring.length = 0;
  spring.frequencyHz = kDragHz;
  spring.dampingRatio = kDragDamping;
  Box2DCompat::createDistanceJoint(world, spring);
  return true;
}

bool HookButton::onTouchMove(float touchX, float touchY, int32_t) {
  // Only the dragger jumps to the finger; the hook follows through the spring as the world steps.
  if (dragger) dragger->SetTransform(b2Vec2(touchX / kPixelsPerMeter, touchY / kPixelsPerMeter), 0);
  return false;
}

bool HookButton::onTouchUp(float, float, int32_t) {
  if (!dragger) return false;
  // Dropped before the callback, so the delegate finds no drag in progress. No pull distance is
  // checked: a plain tap also counts as a press.
  dropDragger();
  if (buttonDelegate) buttonDelegate->onButtonPressed(buttonId);
  return true;
}

void HookButton::update(float dt) {
  SingleBodyObject::update(dt);
  if (b2DistanceJoint* joint = dragJoint(dragger)) Box2DCompat::updateSpring(joint, kDragHz, kDragDamping);
}

// ---- Butterfly ----

Butterfly* Butterfly::create() { return qvAutorelease(new Butterfly()); }

Butterfly* Butterfly::initWithBanner(PromoBanner* owner) {
  if (!BaseElement::init()) return nullptr;
  banner = owner;
  animation = createElementFromResource(kButterflyFile, 0);
  if (!animation) return nullptr;
  // The animation sits where the hook is, so it turns about the hook's centre.
  const BaseElement* marker = animation->getChildWithName(U"marker"_qs);
  // Puts the marker at the fixed offset from the hook: a marker at x 30 gives shift.x -50, and -50
  // + 30 = -20.
  shift = {kMarkerX - (marker ? marker->x : 0), kMarkerY - (marker ? marker->y : 0)};
  // The centre is measured from the animation's middle: with shift.x -50 and width 80, the hook
  // lies 50 from the left edge, so 10 right of the middle.
  animation->setRotationCenter(-shift.x - animation->width / 2, -shift.y - animation->height / 2);
  animation->setEnabled(false);
  for (int32_t index = kLand; index <= kFlyAway; ++index) {
    if (Timeline* timeline = animation->getTimeline(index)) timeline->delegate = this;
  }
  passTransformationsToChildren = false;
  addChild(animation);
  return this;
}

void Butterfly::update(float dt) {
  BaseElement::update(dt);
  HookButton* hook = banner ? banner->getHook() : nullptr;
  if (!perched || !hook) return;
  animation->x = hook->x + shift.x;
  animation->y = hook->y + shift.y;
  // It swings with the hook only in the perch timeline and stays upright while landing and
  // settling.
  animation->rotation = animation->isTimelinePlaying(kPerch) ? hook->rotation : 0;
}

void Butterfly::land() {
  animation->setEnabled(true);
  animation->stopAllTimelines();
  animation->playTimeline(kLand);
  perched = true;
  // Places it on the hook at once, without advancing time; perched must already be set.
  update(0);
}

// Ignored unless the perch timeline is playing, so a landing is never cut short. Afterwards update
// no longer moves it, hence the rotation reset here.
void Butterfly::flyAway() {
  if (!animation->isTimelinePlaying(kPerch)) return;
  animation->rotation = 0;
  animation->stopAllTimelines();
  animation->playTimeline(kFlyAway);
  perched = false;
}

void Butterfly::timelineFinished(Timeline* timeline) {
  if (timeline == animation->getTimeline(kLand)) {
    animation->playTimeline(kSettle);
  } else if (timeline == animation->getTimeline(kSettle)) {
    if (Timeline* perch = animation->getTimeline(kPerch)) {
      // Perching has no follow-up below: it replays until flyAway stops it.
      perch->loopType = LOOP_REPLAY;
      perch->loopCount = -1;
    }
    animation->playTimeline(kPerch);
  } else if (timeline == animation->getTimeline(kFlyAway)) {
    animation->setEnabled(false);  // out of sight until it lands again
  }
}

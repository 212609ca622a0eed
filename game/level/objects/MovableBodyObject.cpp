/*
 * Moves a body along a smoothed path by setting its velocity, leaving the motion itself to Box2D.
 * Initialization reads the path, chooses a closed cycle or a shuttle and turns the speed into path
 * fractions per second. updateMovement then advances progress, derives t from it and steers; a
 * shuttle takes its speed from shuttleSpeed, which eases at both ends. With startOnContact the
 * movement is stored in pendingMode, and updateMovement does nothing while mode is kStill.
 */
#include "game/level/objects/MovableBodyObject.h"

#include <algorithm>

#include "game/level/model/LevelWorld.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "qvframework/visual/Image.h"

namespace {

// Quad 3 of the "helicopter_thrower" image resource: one dot of a drawn path.
constexpr int32_t kPathDotImage = (169 << 16) | 3;
constexpr float kDotSpacing = 26.0f;
constexpr int32_t kShrinkingDots = 6;
// A path of any length shows at most this many dots (some 130 screens of them), spread over it.
constexpr float kMaxDots = 5000.0f;

}  // namespace

MovableBodyObject* MovableBodyObject::initWithAttributes(LevelWorld* owner, QvDictionary* attributes, float x,
                                                         float y) {
  if (!initWithScene(owner, x, y)) return nullptr;
  showPath = Attributes::numericFlag(attributes, U"showPath");
  // Movement paths are always smoothed the same way and never re-centred.
  Attributes::set(attributes, U"normalizeShape", U"false");
  Attributes::set(attributes, U"smoothFactor", U"10");
  direction = 1;

  const QvString* points = Attributes::text(attributes, U"path");
  if (points && points->length() > 0) {
    const bool startOnContact = Attributes::numericFlag(attributes, U"startOnContact");
    int32_t movement = kStill;
    if (Attributes::numericFlag(attributes, U"cyclePath")) {
      // This writes into the caller's own dictionary, as the settings above do, so the node's
      // attributes differ after the call.
      attributes->setObjectForKey(QvString::createWithString(points), U"polygon"_qs);
      Attributes::set(attributes, U"shapeType", U"polygon");
      path = (new SmoothCyclePath())->initWithXml(attributes);
      movement = kCycle;
    } else {
      path = (new SmoothPath())->initWithXml(attributes);
      movement = kShuttle;
      easePhase = kAccelerating;
    }
    // A path without length would make the speed below divide by zero, so it is dropped and the
    // object stands still.
    if (!path || pathLength() <= 0.0f) {
      qvClear(path);
      movement = kStill;
    }
    (startOnContact ? pendingMode : mode) = movement;
  }

  if (mode != kStill || pendingMode != kStill) {
    addDots();
    const float length = pathLength();
    // For a "speed" of 2 on a path 400 pixels long this is 2 * 100 / 400 = 0.5, half the path per
    // second at full speed.
    speed = Attributes::number(attributes, U"speed") * 100.0f / length;
    brakeDistance = brakeDistanceFor(length, speed);
  }
  return this;
}

float MovableBodyObject::pathLength() const { return path ? path->getSpline().getLength() : 0.0f; }

std::vector<MovableBodyObject::PathDot> MovableBodyObject::layoutDots(float length, bool closed) {
  std::vector<PathDot> layout;
  // The cap is applied before the cast, so a huge length cannot overflow the count.
  const int32_t count = static_cast<int32_t>(std::min(length / kDotSpacing, kMaxDots));
  for (int32_t j = 0; j < count; ++j) {
    float r = 1.0f;
    // An open path of 260 pixels has 10 dots at t = 0, 0.1 and so on to 0.9. The first has size
    // 0.6, the next about 0.67, and the size grows toward the middle.
    const int32_t fromEnd = std::min(j, count - j);
    if (!closed && fromEnd < kShrinkingDots) r = 0.6f + 0.0666f * static_cast<float>(fromEnd);
    layout.push_back({static_cast<float>(j) / static_cast<float>(count), r});
  }
  // The loop stops short of t = 1, so an open path gets its end dot here. On a closed one it would
  // fall on the first dot.
  if (!closed) layout.push_back({1.0f, 0.6f});
  return layout;
}

// Sums, in 60 steps, the way covered during the one second of braking, with the same squared
// falloff as shuttleSpeed. It comes to about 0.34 of length times speed: 68 pixels for a length of
// 400 and a speed of 0.5.
float MovableBodyObject::brakeDistanceFor(float length, float speed) {
  float distance = 0.0f;
  for (int32_t k = 0; k < 60; ++k) {
    const float remaining = 1.0f - static_cast<float>(k) / 60.0f;
    distance += length * speed * remaining * remaining / 60.0f;
  }
  return distance;
}

void MovableBodyObject::addDots() {
  dots = QvArray<BaseElement>::create();
  dots->retain();
  const bool closed = mode == kCycle || pendingMode == kCycle;
  const AkimaSpline& spline = path->getSpline();
  for (const PathDot& dot : layoutDots(pathLength(), closed)) {
    Image* image = Image::createWithResIDQuad(kPathDotImage);
    image->setAnchor(CENTER);
    const float sx = dot.r * static_cast<float>(55 + QvF::Random::uniform(11)) / 100.0f;
    const float sy = dot.r * static_cast<float>(55 + QvF::Random::uniform(21)) / 100.0f;
    image->setScale(sx, sy);
    image->rotation = PhysicsUnits::radiansToDegrees(spline.getAngle(dot.t)) + 90.0f;
    const Vector at = path->getPosition() + spline.getPoint(dot.t);
    image->setPosition(at.x, at.y);
    image->color = RGBAColor{1.0f, 1.0f, 1.0f, dot.r};
    dots->addObject(image);
  }
}

void MovableBodyObject::drawPath() {
  if (!path || !showPath || !dots) return;
  for (int32_t i = 0; i < dots->count(); ++i) dots->objectAtIndex(i)->draw();
}

void MovableBodyObject::setVelocityPixels(const Vector& velocity) {
  if (!body || body->GetType() == b2_staticBody) return;
  body->SetLinearVelocity(b2Vec2(velocity.x / PhysicsUnits::kPixelsPerMeter, velocity.y / PhysicsUnits::kPixelsPerMeter));
}

// Gives the speed for this step and moves the phases on: a squared rise for a second, cruising,
// then a squared fall once the rest of the way is shorter than brakeDistance. Halfway through the
// rise the speed is a quarter of the full one. A finished phase falls through to the next within
// the same call.
float MovableBodyObject::shuttleSpeed(float dt) {
  float s = speed;
  if (easePhase == kAccelerating) {
    s = speed * easeTimer * easeTimer;
    easeTimer += dt;
    if (easeTimer <= 1.0f) return s;
    easeTimer = 0.0f;
    easePhase = kCruising;
  }
  if (easePhase == kCruising) {
    const float length = pathLength();
    const float remaining = direction > 0 ? length * (1.0f - t) : length * t;
    if (remaining >= brakeDistance) return s;
    easePhase = kBraking;
    easeTimer = 0.0f;
  }
  const float m = std::min(easeTimer, 1.0f);
  s = speed * (1.0f - m) * (1.0f - m);
  easeTimer += dt;
  // The curve starts over, so a shuttle still short of its end after a second picks up speed again
  // instead of stopping there. The turn in updateMovement is what ends this phase.
  if (easeTimer > 1.0f) easeTimer = 0.0f;
  return s;
}

void MovableBodyObject::updateMovement(float dt) {
  if (mode == kStill || !path) return;
  const float length = pathLength();
  const AkimaSpline& spline = path->getSpline();
  if (mode == kCycle) {
    progress += speed * dt;
    if (progress > 1.0f) progress -= 1.0f;
    t = progress;
    // The fraction per second times the length gives pixels per second. A cycle has no pull back
    // to the path, unlike the shuttle below.
    setVelocityPixels(spline.getTangent(t) * (static_cast<float>(direction) * speed * length));
    return;
  }
  const float s = shuttleSpeed(dt);
  progress += s * dt;
  if (progress > 1.0f) {
    // The surplus is carried into the way back: a progress of 1.02 becomes 0.02, and with the
    // direction reversed t is 0.98.
    progress -= 1.0f;
    easePhase = kAccelerating;
    easeTimer = 0.0f;
    direction = -direction;
  }
  t = direction > 0 ? progress : 1.0f - progress;
  // Along the path, plus a pull back onto it with a gain of one per second.
  const Vector along = spline.getTangent(t) * (static_cast<float>(direction) * s * length);
  const Vector onPath = path->getPosition() + spline.getPoint(t);
  // Without a body the two points are equal and the correction is zero.
  const Vector here = body ? PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(body->GetPosition())) : onPath;
  setVelocityPixels(along + (onPath - here));
}

void MovableBodyObject::dealloc() {
  qvClear(path);
  qvClear(dots);
  SingleBodyObject::dealloc();
}

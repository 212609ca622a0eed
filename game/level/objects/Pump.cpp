/*
 * A level pump that answers a touch near its centre by pushing the dynamic bodies ahead of its
 * nozzle, with a press animation, dust and a sound. blow casts five rays in a fan,
 * PumpRayCastCallback collects the bodies they hit, and each one near enough gets an impulse that
 * fades with distance. report then tells the challenges and missions about the push. One static
 * record of the last push is shared by all pumps, which is how two different pumps pushed in quick
 * succession are noticed.
 */
#include "game/level/objects/Pump.h"

#include <cmath>
#include <string>

#include "game/effects/ParticlesPumpDust.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/objects/SingleBodyObject.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/progress/Missions.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/SandwichElement.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr float kMarkerSize = 6.0f;

// The record outlives any single pump and level, and stays until the next push or forgetLastPush
// replaces it.
Pump::LastPush& lastPush() {
  static Pump::LastPush last;
  return last;
}

}  // namespace

float PumpRayCastCallback::ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) {
  b2Body* body = fixture->GetBody();
  const auto* object = static_cast<const SingleBodyObject*>(Box2DCompat::getUserData(body));
  // Returning -1 makes Box2D pass over the fixture and continue the ray at full length, so bodies
  // behind the first one are collected too.
  if (!object || object->kind == SingleBodyObject::kMaterialPoint) return -1.0f;
  for (int32_t i = 0; i < count; ++i) {
    // Several rays or fixtures can report the same body; keeping it once means it gets one impulse
    // per push.
    if (bodies[i] == body) return -1.0f;
  }
  // Once the array is full, further bodies are left out and get no push.
  if (count < kCapacity) bodies[count++] = body;
  return -1.0f;
}

Pump* Pump::create() { return qvAutorelease(new Pump()); }

Pump* Pump::initWithScene(LevelWorld* owner, const QvDictionary* attributes, int32_t objectNumber, int32_t levelKey) {
  if (!BaseElement::init()) return nullptr;
  key[0] = static_cast<uint32_t>(objectNumber);
  key[1] = static_cast<uint32_t>(levelKey);
  setPosition(Attributes::number(attributes, U"x") * PhysicsUnits::kPixelsPerLevelUnit,
              Attributes::number(attributes, U"y") * PhysicsUnits::kPixelsPerLevelUnit);
  scene = owner;
  animation = ElementFiles::tree(kElementResource, 1);
  // Without the element files (tests outside a level) the pump blows all the same.
  if (!animation) animation = BaseElement::create();
  if (Timeline* press = animation->getTimeline(kPressTimeline)) {
    // The rest pose follows the press, with the press's last action.
    KeyFrame rest;
    KeyFrame::makeSimpleAction(rest, animation, AC_PLT, 0.0f, static_cast<float>(kRestTimeline), 0.0f);
    press->addKeyFrame(rest);
  }
  animation->setAnchors(CENTER, CENTER);
  // The angle is set on the animation and not on the pump itself; nozzleDirection, blow and
  // puffDust all read it from there.
  animation->rotation = Attributes::number(attributes, U"angle");
  view = SandwichElement::create()->initWithAnimation(animation);
  view->setAnchors(CENTER, CENTER);
  addChild(view);
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"pump_design"_qs);
  power = Attributes::number(design, U"power");
  coneHeight = Attributes::number(design, U"cone_height");
  coneWidth = Attributes::number(design, U"cone_width");
  debug = Attributes::flag(design, U"debug");
  return this;
}

void Pump::loadFromNode(LevelLoad& load, XMLNode*, QvDictionary* attributes) {
  load.objectNumber += 1;
  if (Pump* pump = create()->initWithScene(&load.world, attributes, load.objectNumber, load.world.levelKey())) {
    load.world.addPump(pump);
  }
}

b2Vec2 Pump::nozzleDirection() const {
  const float angle = PhysicsUnits::degreesToRadians(animation->rotation);
  // Rotation 0 gives (0, -1) and rotation 90 gives (1, 0).
  return b2Vec2(std::sin(angle), -std::cos(angle));
}

bool Pump::onTouchDown(float touchX, float touchY, int32_t) {
  // Written as a negated comparison so that a distance that is not a number is refused as well. A
  // touch exactly at the radius misses.
  if (!(std::hypot(touchX - x, touchY - y) < kTouchRadius)) return false;
  const int32_t pushed = blow();
  animation->playTimeline(kPressTimeline);
  puffDust();
  ObjectSounds::playOneOf(kSoundFirst, 3);
  if (scene) {
    LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": pump " + std::to_string(key[0]) +
                     " pushed " + std::to_string(pushed) + " bodies");
  }
  report();
  return true;
}

int32_t Pump::blow() {
  b2World* world = scene ? scene->getWorld() : nullptr;
  const b2Vec2 p(x / PhysicsUnits::kPixelsPerMeter, y / PhysicsUnits::kPixelsPerMeter);
  const b2Vec2 u = nozzleDirection();
  const float angle = PhysicsUnits::degreesToRadians(animation->rotation);
  // v lies across the nozzle: at rotation 0, u is (0, -1) and v is (1, 0), so the fan reaches half
  // of w to each side of its centre line.
  const b2Vec2 v(std::cos(angle), std::sin(angle));
  const float h = coneHeight, w = coneWidth;
  // The fan: its centre line, the two far corners and the points half-way up its sides.
  const b2Vec2 ends[5] = {p + h * u, p + h * u - (w / 2) * v, p + (h / 2) * u - (w / 2) * v,
                          p + h * u + (w / 2) * v, p + (h / 2) * u + (w / 2) * v};
  // Without a positive reach every ray would have no length (which the physics refuses) and
  // every distance ratio no meaning: nothing is pushed.
  const bool reaches = world && h > 0;
  collector.count = 0;
  if (debug) addMarker(p);
  for (const b2Vec2& end : ends) {
    if (reaches && (end - p).LengthSquared() > 0) world->RayCast(&collector, p, end);
    if (debug) addMarker(end);
  }
  int32_t pushed = 0;
  for (int32_t i = 0; reaches && i < collector.count; ++i) {
    b2Body* body = collector.bodies[i];
    const b2Vec2 centre = body->GetWorldCenter();
    // The distance runs to the centre of mass, so a large body whose edge a ray has hit may still
    // lie beyond h and get nothing.
    const float d = (centre - p).Length() / h;
    if (d > 1 || body->GetType() != b2_dynamicBody) continue;
    // Box2D gives no impulse to a sleeping body unless it is woken.
    body->SetAwake(true);
    // The push fades linearly: with power 10 and h 4, a body whose centre is 1 away has d = 0.25
    // and gets 7.5, and one at 4 gets 0. It acts along u for every body, not away from the nozzle,
    // and at the centre of mass, so it adds no spin.
    Box2DCompat::applyLinearImpulse(body, power * (1 - d) * u, centre);
    pushed += 1;
  }
  // The bodies are not kept past the push: any of them may be gone by the next one.
  collector.count = 0;
  return pushed;
}

void Pump::addMarker(b2Vec2 at) {
  CircleElement* marker = CircleElement::create();
  marker->setSize(kMarkerSize, kMarkerSize);
  marker->setAnchors(CENTER, kNoParentAnchor);
  marker->color = RGBAColor{1.0f, 0.0f, 0.0f, 1.0f};
  marker->setPosition(at.x * PhysicsUnits::kPixelsPerMeter, at.y * PhysicsUnits::kPixelsPerMeter);
  addChild(marker);
}

void Pump::puffDust() {
  const b2Vec2 u = nozzleDirection();
  // Subtracting 90 turns the rotation into the nozzle's angle measured from the x axis: rotation
  // 90 becomes 0, which matches the direction (1, 0).
  ParticlesPumpDust* dust = ParticlesPumpDust::createWith(makeImageId(kDustImage, kDustFirstQuad),
                                                          makeImageId(kDustImage, kDustLastQuad),
                                                          animation->rotation - 90.0f);
  dust->setPosition(x + kDustDistance * u.x, y + kDustDistance * u.y);
  dust->startSystemWithParticles(ParticlesPumpDust::kBurst);
  // The delegate brings the end of the burst to particlesFinished, which takes the dust out again.
  dust->delegate = this;
  view->backLayer->addChild(dust);
}

void Pump::particlesFinished(ParticlesSystem* system) {
  // The system is still running its own callback here, so it is detached and marked for removal
  // rather than deleted on the spot.
  system->delegate = nullptr;
  system->markForRemoval();
}

void Pump::report() {
  Challenge::markElementUsed(kElementBit);
  Missions::report(kMissionPush, 1, key[0], key[1]);
  // Whole seconds are compared, so pushes at 10.9 and 11.1 count as one second apart.
  const auto now = static_cast<uint64_t>(std::floor(currentTimeSeconds()));
  LastPush& last = lastPush();
  // The comparison must come before the record is overwritten below, or each pump would be
  // compared with itself. Since every push is recorded, quick pushes of A, B and A report two
  // pumps twice.
  if (followsAnotherPump(last, key, now)) {
    Missions::report(kMissionPushTwoPumps, 1);
    if (scene) LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": two pumps pushed");
  }
  last.key[0] = key[0];
  last.key[1] = key[1];
  last.second = now;
}

bool Pump::followsAnotherPump(const LastPush& last, const uint32_t pumpKey[2], uint64_t now) {
  const bool none = last.key[0] == 0 && last.key[1] == 0;
  const bool same = last.key[0] == pumpKey[0] && last.key[1] == pumpKey[1];
  // The subtraction is unsigned: if the clock has gone back since the last push, the difference
  // wraps to a huge number and the pair does not count.
  return !none && !same && now - last.second < kTwoPumpsSeconds;
}

void Pump::forgetLastPush() { lastPush() = LastPush(); }

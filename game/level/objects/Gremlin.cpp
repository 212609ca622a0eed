/*
 * Runs the gremlins, which multiply when tapped. Both ways of making one, from a level node or
 * from a tap, build the body first and then share setUp for picture and motion tracking. Each
 * update samples the motion and switches the picture between idling and tumbling, and counts down
 * the pause between taps. A tap spawns a new gremlin through the scene, and kill marks one as dead
 * and schedules its removal.
 */
#include "game/level/objects/Gremlin.h"

#include <cmath>
#include <cstdio>

#include "game/effects/LevelParticles.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectAnimation.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/progress/Achievement.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kSpawnSound = 259;  // three takes
constexpr int32_t kDustImage = makeImageId(168, 2);  // "gremlin_frog_booka"
constexpr float kDustDistance = 25.0f;  // pixels
constexpr float kViewScale = 1.1f;

}  // namespace

Gremlin* Gremlin::create() { return qvAutorelease(new Gremlin()); }

QvDictionary* Gremlin::getDesignDictionary() { return MasterGameDesign::instance().getObjectDesign(U"gremlin"_qs); }

Gremlin* Gremlin::initWithAttributes(LevelWorld* owner, QvDictionary* attributes) {
  // This must come first, as it supplies the world in which the body is built.
  if (!initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  kind = kGremlin;
  QvDictionary* design = MasterGameDesign::instance().designWith(U"gremlin"_qs, attributes);
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) {
    std::fprintf(stderr, "krel2: level node gremlin: no usable \"gremlin\" design or shape: no gremlin\n");
    return nullptr;
  }
  setBody(built);
  if (!setUp()) return nullptr;
  // The animation exists only after setUp.
  playRandomIdle();
  return this;
}

Gremlin* Gremlin::initSpawned(LevelWorld* owner, float px, float py, float angle) {
  if (!initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  kind = kGremlin;
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"gremlin"_qs);
  // A spawned gremlin takes the plain design, with no node attributes over it, and its place and
  // angle come from the tapped one.
  b2Body* built = design ? BodyBuilder::createBody(world, design, px, py, angle) : nullptr;
  if (!built) return nullptr;
  setBody(built);
  if (!setUp()) return nullptr;
  // The gremlin is its animation's timeline delegate, so when this ends timelineFinished goes on
  // to an idle.
  animation->playTimeline(kAppear);
  puff();
  return this;
}

void Gremlin::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  // The cap is checked before anything is built, so a surplus node costs no body. It is only
  // traced, not refused.
  if (load.world.getGremlins().size() >= static_cast<std::size_t>(LevelWorld::kMaxGremlins)) {
    LevelWorld::trace("level: node " + std::to_string(load.nodeIndex) + " <gremlin> ignored: ten gremlins already");
    return;
  }
  Gremlin* gremlin = Gremlin::create()->initWithAttributes(&load.world, attributes);
  if (!gremlin) {
    load.refuse(node, "no body could be built");
    return;
  }
  load.world.addLevelGremlin(gremlin);
}

bool Gremlin::setUp() {
  animation = ObjectAnimation::fromResource(kElement);
  ObjectAnimation::setLooping(animation, kTumbling);
  ObjectAnimation::setOwnTimelineDelegate(animation, this);
  animation->setAnchors(CENTER, CENTER);
  // The scale sits on the animation inside the container, so the container, which is the view,
  // keeps its own scale.
  animation->setScale(kViewScale, kViewScale);
  container = BaseElement::create();
  container->setAnchors(CENTER, CENTER);
  container->addChild(animation);
  setView(container);
  // Made with new and so owned here; dealloc lets it go. It reads this object through getVelocity
  // and getScalar.
  motion = (new AverageSpeedCalculator())->initWithObject(this, AverageSpeedCalculator::kAverage5 | AverageSpeedCalculator::kAverage29);
  tumbling = false;
  // Stays false until the first update, so a gremlin cannot be tapped before it has been updated
  // once.
  tappable = false;
  alive = true;
  return motion != nullptr;
}

void Gremlin::dealloc() {
  qvClear(motion);
  SingleBodyObject::dealloc();
}

Vector Gremlin::getVelocity() const {
  return body ? PhysicsUnits::fromB2(body->GetLinearVelocity()) : Vector{};
}

float Gremlin::getScalar() const { return body ? body->GetAngularVelocity() : 0.0f; }

void Gremlin::playRandomIdle() { animation->playTimeline(QvF::Random::uniform(2) == 0 ? kIdleA : kIdleB); }

void Gremlin::timelineFinished(Timeline*) { playRandomIdle(); }

void Gremlin::update(float dt) {
  SingleBodyObject::update(dt);
  tappable = true;
  // The sample is taken before the averages are read below, so they include this update.
  motion->update();
  if (tumbling) {
    // Tumbling starts on one test and ends on another, the average speed of the last five samples,
    // so a brief slow moment need not stop it.
    if (std::hypot(motion->average5().x, motion->average5().y) < kRestingSpeed) {
      tumbling = false;
      animation->stopAllTimelines();
      playRandomIdle();
    }
  } else if (motion->isMovingSteadily()) {
    tumbling = true;
    ObjectAnimation::restart(animation, kTumbling);
  }
  // Falls by one per second, so a cooldown of 0.1 lasts about six updates at 60 a second.
  BaseElementHelper::moveTowards(&cooldown, 0.0f, 1.0f, dt);
}

bool Gremlin::inTapBox(float touchX, float touchY) const {
  // Turns the touch back by the gremlin's rotation. A touch 70 pixels straight above misses an
  // upright gremlin (70 is over 57.5) but hits one turned by 90 degrees, where it becomes a
  // sideways offset below 81.
  const Vector local = PhysicsUnits::rotatePoint(touchX - x, touchY - y, -PhysicsUnits::degreesToRadians(rotation));
  return std::fabs(local.x) < kTapHalfWidth && std::fabs(local.y) < kTapHalfHeight;
}

b2Vec2 Gremlin::spawnPoint() const {
  const float height = Attributes::number(MasterGameDesign::instance().getDesign(U"gremlin"_qs), U"height");
  // The two factors of 2 cancel, leaving height / kPixelsPerMeter. Y grows downwards, so the minus
  // means up in the gremlin's frame; upside down, the new one appears below it. The body must
  // exist, which onTouchDown checks first.
  const Vector above = PhysicsUnits::rotatePoint(0.0f, -height * 2.0f / PhysicsUnits::kPixelsPerMeter / 2.0f, body->GetAngle());
  return body->GetWorldCenter() + b2Vec2(above.x, above.y);
}

bool Gremlin::onTouchDown(float touchX, float touchY, int32_t) {
  if (cooldown > 0.0f || !tappable || !alive || !body || !scene || !inTapBox(touchX, touchY)) return false;
  const b2Vec2 at = spawnPoint();
  Gremlin* spawned = Gremlin::create()->initSpawned(scene, at.x, at.y, body->GetAngle());
  if (spawned) scene->addGremlin(spawned);
  cooldown = kSpawnCooldown;
  ObjectSounds::playOneOf(kSpawnSound, 3);
  ObjectAnimation::restart(animation, kMultiply);
  Challenge::markElementUsed(kUsedElementBit);
  acBlues100.addSteps(1);
  LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": gremlin spawns at (" +
                   std::to_string(static_cast<int>(std::lround(at.x * PhysicsUnits::kPixelsPerMeter))) + ", " +
                   std::to_string(static_cast<int>(std::lround(at.y * PhysicsUnits::kPixelsPerMeter))) + ")");
  return true;
}

void Gremlin::puff() {
  if (!scene || !body) return;
  // A quarter turn back from the body's angle is the gremlin's own up: at angle 0 the cosine is 0
  // and the sine -1, so the dust starts 25 pixels above the body.
  const float a = body->GetAngle() - b2_pi / 2.0f;
  GremlinParticles* dust = GremlinParticles::createWith(kDustImage, PhysicsUnits::radiansToDegrees(a));
  dust->setPosition(body->GetPosition().x * PhysicsUnits::kPixelsPerMeter + kDustDistance * std::cos(a),
                    body->GetPosition().y * PhysicsUnits::kPixelsPerMeter + kDustDistance * std::sin(a));
  scene->addToLayer(dust, 1, 1);
  dust->startSystemWithParticles(GremlinParticles::kCount);
}

void Gremlin::kill() {
  // A second call does nothing, so the removal is scheduled once. A dead gremlin also ignores taps
  // until it leaves.
  if (!alive) return;
  puff();
  scene->scheduleObjectRemoval(this);
  alive = false;
  LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": gremlin killed by the cap");
}
